// Animated pictures: phases with duration ranges, the rules for the next phase, and shared references to them.
#pragma once
#include <boost/container/small_vector.hpp>
#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

enum : int {
    ANIMATION_ASYNCHRON = 0,  // runs per instance from its start phase
    ANIMATION_SYNCHRON = 1,   // follows the common clock: every instance shows the same phase
};

// Decides the phase after the current one; answering the current phase means the animation stays on it.
class TNextFrameStrategy {
public:
    virtual int getNextPhase(int PhaseCount, int Phase) = 0;
    virtual std::unique_ptr<TNextFrameStrategy> clone() const = 0;
    virtual void reset() = 0;
    virtual ~TNextFrameStrategy() = default;
};

// 1 2 3 4 3 2 1 2 ...: each end phase is shown once per turn.
class TPingPongFrameStrategy : public TNextFrameStrategy {
public:
    int getNextPhase(int PhaseCount, int Phase) override;
    std::unique_ptr<TNextFrameStrategy> clone() const override;
    void reset() override { m_Backward = 0; }

private:
    int m_Backward = 0;
};

// Runs through the phases LoopCount times and then stays on the last; LoopCount 0 runs for ever.
class TLoopFrameStrategy : public TNextFrameStrategy {
public:
    explicit TLoopFrameStrategy(int LoopCount) : m_LoopCount(LoopCount) {}
    int getNextPhase(int PhaseCount, int Phase) override;
    std::unique_ptr<TNextFrameStrategy> clone() const override;
    void reset() override { m_LoopsDone = 0; }

private:
    int m_LoopCount = 0;
    int m_LoopsDone = 0;
};

using TPhaseDuration = std::pair<std::uint32_t, std::uint32_t>;  // minimum, maximum in milliseconds

class TAnimationArena;

// The phase an animation starts on and the time left in it, as making it draws them.
struct TAnimationStart {
    int Phase = 1;
    std::uint32_t Remaining = 0;
};

// The state of one animated picture. It lives as long as references to it exist; the count is kept inside,
// so a reference costs one pointer and copying it one increment.
class TAnimation {
public:
    // StartPhase 1 .. PhaseCount, or 0 for a random one; a negative LoopCount runs back and forth.
    TAnimation(std::uint32_t PhaseCount, int StartPhase, int LoopCount, int AnimationType,
               const std::vector<TPhaseDuration>& FrameDurations);
    // The same, made in Arena's room rather than alone on the heap.
    static TAnimation* makeIn(TAnimationArena& Arena, std::uint32_t PhaseCount, int StartPhase, int LoopCount,
                              int AnimationType, const std::vector<TPhaseDuration>& FrameDurations);
    // For values that a maker has already refused as the constructor refuses them (PhaseCount ranges at
    // FrameDurations, none longer at least than at most, StartPhase 0 .. PhaseCount, a known AnimationType): hundreds
    // per data file, each checked while it was read, most of them never shown. drawStart draws what making one at Now
    // would draw, in the same order, and notes its next change as making it would; makeStartedIn makes later, in
    // Arena's room, the animation that making it at Started would have made, with what drawStart drew then.
    static TAnimationStart drawStart(std::uint32_t PhaseCount, int StartPhase, int AnimationType,
                                     const TPhaseDuration* FrameDurations, std::int64_t Now);
    static TAnimation* makeStartedIn(TAnimationArena& Arena, std::uint32_t PhaseCount, int StartPhase, int LoopCount,
                                     int AnimationType, const TPhaseDuration* FrameDurations,
                                     const TAnimationStart& Drawn, std::int64_t Started);
    // Takes over the other's rules and its strategy's state, but starts afresh rather than at its phase.
    TAnimation(const TAnimation& Other);
    TAnimation& operator=(const TAnimation&) = delete;

    // A phase as a message gives it: 255 is the first, 254 a random one, 0 or one too large the start phase.
    void setPhase(int Phase);
    // Advances to Now by at most one phase; StepDuration 0 uses the phase durations, else a walk step's length.
    void update(std::int64_t Now, int StepDuration);
    void reset();
    std::uint32_t getPhaseDuration(int Phase, int StepDuration) const;
    void synchronize(std::int64_t Now);
    void destroy();

    int getPhase() const { return m_Phase; }
    std::int64_t getLastUpdate() const { return m_LastUpdate; }
    std::uint32_t getPhaseCount() const { return m_PhaseCount; }
    std::uint32_t getRemaining() const { return m_Remaining; }
    bool isFinished() const { return m_Finished != 0; }
    bool isSynchronous() const { return m_Synchronous == ANIMATION_SYNCHRON; }
    int getRefCount() const { return m_RefCount; }

private:
    struct TChecked {};
    TAnimation(TChecked, std::uint32_t PhaseCount, int StartPhase, int LoopCount, int AnimationType,
               const TPhaseDuration* FrameDurations, const TAnimationStart& Drawn, std::int64_t Started);
    // Makes the animation in Arena's room through Make(Room), giving the room back when that fails.
    template <typename TMake>
    static TAnimation* placeIn(TAnimationArena& Arena, TMake&& Make);
    ~TAnimation() = default;  // only destroy() ends an animation, when its last reference goes
    void advance(std::int64_t Now, int StepDuration);
    void start();
    // A phase's duration by its own range, drawn as getPhaseDuration draws it, for a phase known to exist.
    static std::uint32_t drawDuration(const TPhaseDuration& Duration);
    // An asynchronous animation's start: its start phase, or a random one.
    static TAnimationStart drawAsynchronousStart(std::uint32_t PhaseCount, int StartPhase,
                                                 const TPhaseDuration* FrameDurations);
    // Where the common clock at Now stands among the phases, into Phase and Remaining; false, leaving them, where no
    // phase has any time.
    static bool drawSynchronized(const TPhaseDuration* FrameDurations, std::uint32_t PhaseCount, std::int64_t Now,
                                 int& Phase, std::uint32_t& Remaining);

    friend void intrusive_ptr_add_ref(TAnimation* Animation);
    friend void intrusive_ptr_release(TAnimation* Animation);

    std::uint32_t m_PhaseCount = 0;
    int m_StartPhase = 0;
    int m_Phase = 1;
    std::uint32_t m_Remaining = 0;
    std::uint8_t m_Finished = 0;
    std::int64_t m_LastUpdate = 0;
    // Most animations have few phases: theirs stay inside the animation.
    boost::container::small_vector<TPhaseDuration, 4> m_FrameDurations;
    // Both kept in place, so that an animation is one allocation; m_PingPong tells which one counts.
    TNextFrameStrategy& nextFrameStrategy() {
        return m_PingPong ? static_cast<TNextFrameStrategy&>(m_PingPongStrategy) : m_LoopStrategy;
    }
    bool m_PingPong = false;
    TPingPongFrameStrategy m_PingPongStrategy;
    TLoopFrameStrategy m_LoopStrategy{0};
    int m_Synchronous = ANIMATION_ASYNCHRON;
    int m_RefCount = 0;
    TAnimationArena* m_Arena = nullptr;  // where it was made, unless alone on the heap
};

// Room for the many animations a data file makes, taken a block at a time: hundreds of animations cost a few
// allocations rather than one each, and lie together in memory. It lasts until no more are made in it and the last
// made in it has ended, however long a reference outlives the tables that made it.
class TAnimationArena {
public:
    TAnimationArena() = default;
    TAnimationArena(const TAnimationArena&) = delete;
    TAnimationArena& operator=(const TAnimationArena&) = delete;

    // Room for one more animation, which counts as living from now.
    void* take();
    // An animation made here has ended.
    void release();
    // No more are made here: from now on the arena ends with its last animation, or at once when none is left.
    // Until then it is its maker's.
    void close();

private:
    ~TAnimationArena() = default;  // only release and close end an arena

    struct alignas(TAnimation) TRoom {
        unsigned char Bytes[sizeof(TAnimation)];
    };
    static constexpr std::size_t BLOCK = 128;

    std::vector<std::unique_ptr<TRoom[]>> Blocks;
    std::size_t Taken = BLOCK;  // of the last block
    std::size_t Living = 0;
    bool Closed = false;
};

// An arena held by its maker, closed when the maker is done with it.
struct TArenaCloser {
    void operator()(TAnimationArena* Arena) const { Arena->close(); }
};
using TOpenAnimationArena = std::unique_ptr<TAnimationArena, TArenaCloser>;

// While one lives, the animations made or started draw their random numbers from the standard generator's own state
// without taking its lock for each one: the very numbers std::rand would give, in the same order, and std::rand goes
// on from where they ended. For making hundreds at once on one thread: no other may make or start animations or draw
// from std::rand meanwhile. Where the runtime gives no way to do so, the draws go through std::rand.
class TAnimationDraws {
public:
    TAnimationDraws();
    ~TAnimationDraws();
    TAnimationDraws(const TAnimationDraws&) = delete;
    TAnimationDraws& operator=(const TAnimationDraws&) = delete;

private:
    struct TState;
    std::unique_ptr<TState> State;  // none while an outer one draws, or where the runtime gives no way
};

void intrusive_ptr_add_ref(TAnimation* Animation);
// A synchronous animation left with only its type's reference starts again from the clock; one without
// references is destroyed.
void intrusive_ptr_release(TAnimation* Animation);

using TAnimationReference = boost::intrusive_ptr<TAnimation>;
