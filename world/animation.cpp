#include "world/animation.h"

#include <cstdlib>
#include <new>

#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/numeric.h"
#include "world/frame_time.h"

namespace {

// The standard generator's own state while a TAnimationDraws lives, for the animations' draws.
struct random_data* Unlocked = nullptr;

// The standard generator's range everywhere: glibc's rand() would give 31 bits.
int RandomNumber() {
#ifdef __GLIBC__
    if (Unlocked != nullptr) {
        std::int32_t Drawn;
        random_r(Unlocked, &Drawn);  // what rand() draws under its lock
        return Drawn & 0x7FFF;
    }
#endif
    return std::rand() & 0x7FFF;
}

int RandomPhase(std::uint32_t PhaseCount) { return static_cast<int>(RandomNumber() % PhaseCount) + 1; }

// What an animation refuses to be made of. Refused at once rather than when a phase is first timed, which may be
// long after loading, while drawing.
void CheckArguments(std::uint32_t PhaseCount, int StartPhase, const std::vector<TPhaseDuration>& FrameDurations) {
    CHECK(FrameDurations.size() == PhaseCount, FrameDurations.size(), PhaseCount);
    CHECK_AS(In(StartPhase, 0, static_cast<std::int64_t>(PhaseCount)), "In(StartPhase, 0, PhaseCount)", StartPhase,
             PhaseCount);
    for (const TPhaseDuration& PhaseDuration : FrameDurations) {
        CHECK(PhaseDuration.first <= PhaseDuration.second, PhaseDuration.first, PhaseDuration.second);
    }
}

// A walk cycle lasts from this long at steps of 100 ms and less to WALK_CYCLE_LONGEST at steps of 550 ms and more.
constexpr int WALK_CYCLE_SHORTEST = 280;
constexpr int WALK_CYCLE_LONGEST = 720;
constexpr int STEP_FASTEST = 100;
constexpr int STEP_SLOWEST = 550;

}  // namespace

int TPingPongFrameStrategy::getNextPhase(int PhaseCount, int Phase) {
    const int Step = m_Backward != 0 ? -1 : 1;
    if (In(Phase + Step, 1, PhaseCount)) return Phase + Step;
    m_Backward = m_Backward != 0 ? 0 : 1;
    return Phase - Step;
}

std::unique_ptr<TNextFrameStrategy> TPingPongFrameStrategy::clone() const {
    return std::make_unique<TPingPongFrameStrategy>(*this);
}

int TLoopFrameStrategy::getNextPhase(int PhaseCount, int Phase) {
    if (Phase + 1 <= PhaseCount) return Phase + 1;
    if (m_LoopCount != 0 && m_LoopsDone >= m_LoopCount - 1) return Phase;
    m_LoopsDone += 1;
    return 1;
}

std::unique_ptr<TNextFrameStrategy> TLoopFrameStrategy::clone() const {
    return std::make_unique<TLoopFrameStrategy>(*this);
}

// Inline: start and synchronize draw one or two for every phase.
inline std::uint32_t TAnimation::drawDuration(const TPhaseDuration& Duration) {
    if (Duration.first == Duration.second) return Duration.first;
    return Duration.first + 1 + RandomNumber() % (Duration.second - Duration.first);
}

TAnimation::TAnimation(std::uint32_t PhaseCount, int StartPhase, int LoopCount, int AnimationType,
                       const std::vector<TPhaseDuration>& FrameDurations) try
    : TAnimation((CheckArguments(PhaseCount, StartPhase, FrameDurations), TChecked{}), PhaseCount, StartPhase,
                 LoopCount, AnimationType, FrameDurations.data()) {
}
PASS_ON(PhaseCount, StartPhase)

TAnimation::TAnimation(TChecked, std::uint32_t PhaseCount, int StartPhase, int LoopCount, int AnimationType,
                       const TPhaseDuration* FrameDurations)
    : m_PhaseCount(PhaseCount),
      m_StartPhase(StartPhase),
      m_LastUpdate(CurrentFrameTime),
      m_FrameDurations(FrameDurations, FrameDurations + PhaseCount),
      m_PingPong(LoopCount < 0),
      m_LoopStrategy(m_PingPong ? 0 : LoopCount),
      m_Synchronous(AnimationType) {
    start();
}

template <typename TMake>
TAnimation* TAnimation::placeIn(TAnimationArena& Arena, TMake&& Make) {
    void* Room = Arena.take();
    try {
        TAnimation* Made = Make(Room);
        Made->m_Arena = &Arena;
        return Made;
    } catch (...) {
        Arena.release();
        throw;
    }
}

TAnimation* TAnimation::makeIn(TAnimationArena& Arena, std::uint32_t PhaseCount, int StartPhase, int LoopCount,
                               int AnimationType, const std::vector<TPhaseDuration>& FrameDurations) {
    return placeIn(Arena, [&](void* Room) {
        return new (Room) TAnimation(PhaseCount, StartPhase, LoopCount, AnimationType, FrameDurations);
    });
}

TAnimation* TAnimation::makeCheckedIn(TAnimationArena& Arena, std::uint32_t PhaseCount, int StartPhase,
                                      int LoopCount, int AnimationType, const TPhaseDuration* FrameDurations) {
    return placeIn(Arena, [&](void* Room) {
        return new (Room) TAnimation(TChecked{}, PhaseCount, StartPhase, LoopCount, AnimationType, FrameDurations);
    });
}

TAnimation::TAnimation(const TAnimation& Other) try {
    m_PhaseCount = Other.m_PhaseCount;
    m_StartPhase = Other.m_StartPhase;
    m_Finished = Other.m_Finished;
    m_FrameDurations = Other.m_FrameDurations;
    m_Synchronous = Other.m_Synchronous;
    m_PingPong = Other.m_PingPong;
    m_PingPongStrategy = Other.m_PingPongStrategy;
    m_LoopStrategy = Other.m_LoopStrategy;
    start();
    m_LastUpdate = m_Synchronous == ANIMATION_SYNCHRON ? Other.m_LastUpdate : CurrentFrameTime;
}
PASS_ON()

void TAnimation::start() {
    if (m_Synchronous == ANIMATION_SYNCHRON) {
        synchronize(CurrentFrameTime);
        return;
    }
    m_Phase = m_StartPhase > 0 ? m_StartPhase : RandomPhase(m_PhaseCount);
    m_Finished = 0;
    // The phase is among the phases and its range was checked when the animation was first made: drawn as
    // getPhaseDuration draws it, without asking again.
    m_Remaining = drawDuration(m_FrameDurations[m_Phase - 1]);
}

void TAnimation::setPhase(int Phase) try {
    if (m_Synchronous == ANIMATION_SYNCHRON) {
        synchronize(CurrentFrameTime);
        return;
    }
    constexpr int FIRST_PHASE = 255;
    constexpr int RANDOM_PHASE = 254;
    if (Phase == FIRST_PHASE) {
        m_Phase = 1;
    } else if (Phase == RANDOM_PHASE) {
        m_Phase = RandomPhase(m_PhaseCount);
    } else if (!In(Phase, 1, static_cast<std::int64_t>(m_PhaseCount))) {
        m_Phase = m_StartPhase > 0 ? m_StartPhase : RandomPhase(m_PhaseCount);
    } else {
        m_Phase = Phase;
    }
    m_Finished = 0;
    m_Remaining = getPhaseDuration(m_Phase, 0);
}
PASS_ON(Phase)

void TAnimation::update(std::int64_t Now, int StepDuration) try {
    advance(Now, StepDuration);
    // A picture drawn now holds until the phase ends; a finished animation stays as it is.
    if (m_Finished == 0) NotePictureChangeAt(m_LastUpdate + m_Remaining);
}
PASS_ON(Now, StepDuration)

void TAnimation::advance(std::int64_t Now, int StepDuration) {
    if (Now <= m_LastUpdate || m_Finished != 0) return;
    const std::int64_t Elapsed = Now - m_LastUpdate;
    if (Elapsed < m_Remaining) {
        m_Remaining -= static_cast<std::uint32_t>(Elapsed);
        m_LastUpdate = Now;
        return;
    }
    const int Next = nextFrameStrategy().getNextPhase(static_cast<int>(m_PhaseCount), m_Phase);
    if (Next == m_Phase) {
        m_Finished = 1;
        m_LastUpdate = Now;
        return;
    }
    // The old phase's overshoot is taken from the new one.
    const std::int64_t Remaining = static_cast<std::int64_t>(getPhaseDuration(Next, StepDuration)) +
                                   (static_cast<std::int64_t>(m_Remaining) - Elapsed);
    if (Remaining < 0 && m_Synchronous == ANIMATION_SYNCHRON) {
        synchronize(Now);
        return;
    }
    m_Phase = Next;
    m_Remaining = Remaining > 0 ? static_cast<std::uint32_t>(Remaining) : 0;
    m_LastUpdate = Now;
}

void TAnimation::reset() try {
    start();
    m_Finished = 0;
    nextFrameStrategy().reset();
}
PASS_ON()

std::uint32_t TAnimation::getPhaseDuration(int Phase, int StepDuration) const try {
    CHECK_AS(Phase > 0 && static_cast<std::uint32_t>(Phase) <= m_PhaseCount, "Phase > 0 && Phase <= m_PhaseCount",
             Phase, m_PhaseCount);
    CHECK_AS(static_cast<std::size_t>(Phase) <= m_FrameDurations.size(), "Phase <= m_FrameDurations.size()", Phase,
             m_FrameDurations.size());
    if (StepDuration == 0) {
        const TPhaseDuration& PhaseDuration = m_FrameDurations[Phase - 1];
        CHECK(PhaseDuration.first <= PhaseDuration.second, PhaseDuration.first, PhaseDuration.second);
        return drawDuration(PhaseDuration);
    }
    int Step = StepDuration;
    Clamp(Step, STEP_FASTEST, STEP_SLOWEST);
    const std::uint32_t Shortest = WALK_CYCLE_SHORTEST / m_PhaseCount;
    const std::uint32_t Longest = WALK_CYCLE_LONGEST / m_PhaseCount;
    const double Stretch =
        static_cast<double>(Longest - Shortest) * (Step - STEP_FASTEST) / (STEP_SLOWEST - STEP_FASTEST);
    return Shortest + static_cast<std::uint32_t>(Stretch);
}
PASS_ON(Phase, StepDuration)

void TAnimation::synchronize(std::int64_t Now) try {
    // Every phase has its range: the constructor made one per phase and checked each, so the phases are drawn
    // without asking again (a synchronous animation is synchronised whenever it is made or started afresh).
    // Summed wide: durations from a data file may add up beyond 32 bits, which would wrap towards zero.
    std::uint64_t Total = 0;
    for (const TPhaseDuration& Range : m_FrameDurations) Total += drawDuration(Range);
    // With no time in any phase the clock cannot pick one; the phase stays.
    if (Total != 0) {
        const std::uint64_t Position = static_cast<std::uint64_t>(Now) % Total;
        std::uint64_t Before = 0;
        for (int Phase = 1; Phase <= static_cast<int>(m_PhaseCount); ++Phase) {
            const std::uint64_t Duration = drawDuration(m_FrameDurations[Phase - 1]);
            if (Before <= Position && Position < Before + Duration) {
                m_Phase = Phase;
                m_Remaining = static_cast<std::uint32_t>(Before + Duration - Position);
                break;
            }
            Before += Duration;
        }
        NotePictureChangeAt(Now + m_Remaining);
    }
    m_LastUpdate = Now;
}
PASS_ON(Now)

void TAnimation::destroy() {
    if (m_Arena == nullptr) {
        delete this;
        return;
    }
    TAnimationArena* Arena = m_Arena;
    this->~TAnimation();
    Arena->release();
}

void* TAnimationArena::take() {
    if (Taken == BLOCK) {
        Blocks.push_back(std::make_unique_for_overwrite<TRoom[]>(BLOCK));
        Taken = 0;
    }
    ++Living;
    return &Blocks.back()[Taken++];
}

void TAnimationArena::release() {
    --Living;
    if (Living == 0 && Closed) delete this;
}

void TAnimationArena::close() {
    Closed = true;
    if (Living == 0) delete this;
}

void intrusive_ptr_add_ref(TAnimation* Animation) { Animation->m_RefCount += 1; }

void intrusive_ptr_release(TAnimation* Animation) {
    // The count left is tested as held, not read back: read back with the mode beside it, the compiler takes both
    // in one wide load, which has to wait until the narrow store of the count has gone to memory.
    const int Left = Animation->m_RefCount - 1;
    Animation->m_RefCount = Left;
    if (Left == 0) {
        Animation->destroy();
    } else if (Left == 1 && Animation->m_Synchronous == ANIMATION_SYNCHRON) {
        Animation->reset();
    }
}

#ifdef __GLIBC__
// glibc's rand() is random() under a lock. Its state array, handed over by setstate, notes where the generator
// stands when it is handed over, so another random_data can go on from there and hand it back the same way.
struct TAnimationDraws::TState {
    alignas(std::int32_t) char Parked[16];  // glibc's own generator meanwhile, so that it leaves the borrowed array be
    random_data Drawing{};                  // the borrowed array's
    char* Borrowed = nullptr;
};

TAnimationDraws::TAnimationDraws() {
    if (Unlocked != nullptr) return;
    auto Taken = std::make_unique<TState>();
    // Drawing needs a state before it can switch to another: the parking one, the smallest kind.
    if (initstate_r(1, Taken->Parked, sizeof(Taken->Parked), &Taken->Drawing) != 0) return;
    Taken->Borrowed = setstate(Taken->Parked);  // notes where it stands in the array
    if (Taken->Borrowed == nullptr) return;
    if (setstate_r(Taken->Borrowed, &Taken->Drawing) != 0) {
        setstate(Taken->Borrowed);
        return;
    }
    State = std::move(Taken);
    Unlocked = &State->Drawing;
}

TAnimationDraws::~TAnimationDraws() {
    if (State == nullptr) return;
    Unlocked = nullptr;
    // Switching away notes where the draws have left the borrowed array; glibc then goes on from there.
    setstate_r(State->Parked, &State->Drawing);
    setstate(State->Borrowed);
}
#else
struct TAnimationDraws::TState {};
TAnimationDraws::TAnimationDraws() = default;
TAnimationDraws::~TAnimationDraws() = default;
#endif
