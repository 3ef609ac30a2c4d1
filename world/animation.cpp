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
                 LoopCount, AnimationType, FrameDurations.data(), TAnimationStart{}, CurrentFrameTime) {
    start();
}
PASS_ON(PhaseCount, StartPhase)

TAnimation::TAnimation(TChecked, std::uint32_t PhaseCount, int StartPhase, int LoopCount, int AnimationType,
                       const TPhaseDuration* FrameDurations, const TAnimationStart& Drawn, std::int64_t Started)
    : m_PhaseCount(PhaseCount),
      m_StartPhase(StartPhase),
      m_Phase(Drawn.Phase),
      m_Remaining(Drawn.Remaining),
      m_LastUpdate(Started),
      m_FrameDurations(FrameDurations, FrameDurations + PhaseCount),
      m_PingPong(LoopCount < 0),
      m_LoopStrategy(m_PingPong ? 0 : LoopCount),
      m_Synchronous(AnimationType) {}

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

TAnimationStart TAnimation::drawStart(std::uint32_t PhaseCount, int StartPhase, int AnimationType,
                                      const TPhaseDuration* FrameDurations, std::int64_t Now) {
    if (AnimationType != ANIMATION_SYNCHRON) return drawAsynchronousStart(PhaseCount, StartPhase, FrameDurations);
    TAnimationStart Drawn;  // a new animation's, kept where no phase has any time
    if (drawSynchronized(FrameDurations, PhaseCount, Now, Drawn.Phase, Drawn.Remaining))
        NotePictureChangeAt(Now + Drawn.Remaining);
    return Drawn;
}

TAnimation* TAnimation::makeStartedIn(TAnimationArena& Arena, std::uint32_t PhaseCount, int StartPhase, int LoopCount,
                                      int AnimationType, const TPhaseDuration* FrameDurations,
                                      const TAnimationStart& Drawn, std::int64_t Started) {
    return placeIn(Arena, [&](void* Room) {
        return new (Room)
            TAnimation(TChecked{}, PhaseCount, StartPhase, LoopCount, AnimationType, FrameDurations, Drawn, Started);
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

TAnimationStart TAnimation::drawAsynchronousStart(std::uint32_t PhaseCount, int StartPhase,
                                                  const TPhaseDuration* FrameDurations) {
    TAnimationStart Drawn;
    Drawn.Phase = StartPhase > 0 ? StartPhase : RandomPhase(PhaseCount);
    // The phase is among the phases and its range was checked when the animation was first made: drawn as
    // getPhaseDuration draws it, without asking again.
    Drawn.Remaining = drawDuration(FrameDurations[Drawn.Phase - 1]);
    return Drawn;
}

void TAnimation::start() {
    if (m_Synchronous == ANIMATION_SYNCHRON) {
        synchronize(CurrentFrameTime);
        return;
    }
    const TAnimationStart Drawn = drawAsynchronousStart(m_PhaseCount, m_StartPhase, m_FrameDurations.data());
    m_Phase = Drawn.Phase;
    m_Finished = 0;
    m_Remaining = Drawn.Remaining;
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

bool TAnimation::drawSynchronized(const TPhaseDuration* FrameDurations, std::uint32_t PhaseCount, std::int64_t Now,
                                  int& Phase, std::uint32_t& Remaining) {
    // Every phase has its range: the constructor made one per phase and checked each, so the phases are drawn
    // without asking again (a synchronous animation is synchronised whenever it is made or started afresh).
    // Summed wide: durations from a data file may add up beyond 32 bits, which would wrap towards zero.
    std::uint64_t Total = 0;
    for (std::uint32_t Each = 0; Each < PhaseCount; ++Each) Total += drawDuration(FrameDurations[Each]);
    // With no time in any phase the clock cannot pick one; the phase stays.
    if (Total == 0) return false;
    const std::uint64_t Position = static_cast<std::uint64_t>(Now) % Total;
    std::uint64_t Before = 0;
    for (int Drawn = 1; Drawn <= static_cast<int>(PhaseCount); ++Drawn) {
        const std::uint64_t Duration = drawDuration(FrameDurations[Drawn - 1]);
        if (Before <= Position && Position < Before + Duration) {
            Phase = Drawn;
            Remaining = static_cast<std::uint32_t>(Before + Duration - Position);
            break;
        }
        Before += Duration;
    }
    return true;
}

void TAnimation::synchronize(std::int64_t Now) try {
    if (drawSynchronized(m_FrameDurations.data(), m_PhaseCount, Now, m_Phase, m_Remaining))
        NotePictureChangeAt(Now + m_Remaining);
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
