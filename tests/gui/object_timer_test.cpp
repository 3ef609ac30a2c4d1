/*
 * Checks how timers count down, send events and occupy the shared pool ObjectTimers. A driven
 * clock replaces real waiting: each step advances it and runs one pass over the pool, which
 * charges the elapsed time and sends events to a probe receiver. The tests then compare the
 * probe's log, the milliseconds in Remaining and the pool slots. Timers are created in ticks of
 * 100 ms, so 3 means 300.
 */
#include "gui/object_timer.h"

#include <climits>
#include <memory>

#include "tests/gui/probe.h"
#include "tests/support/support.h"

namespace {

// The pool slot that holds the timer, -1 when none does.
int SlotOf(const CObjectTimer* Timer) {
    for (int i = ObjectTimers.low(); i <= ObjectTimers.high(); ++i)
        if (ObjectTimers.at(i) == Timer) return i;
    return -1;
}

}  // namespace

class ObjectTimer : public ::testing::Test {
protected:
    // One tick first, so that the pool's time is set and every later tick is charged the time since the last.
    void SetUp() override { TickObjectTimers(); }
    void tickAfter(int Milliseconds) {
        Clock.advanceMilliseconds(Milliseconds);
        TickObjectTimers();
    }
    int events() const {
        int Count = 0;
        for (const TProbeCall& Call : Log) Count += Call.Name == "R event";
        return Count;
    }

    TDrivenClock Clock;
    // Declared before Receiver, so it is destroyed after it: the probe's destructor still writes
    // to the log.
    TProbeLog Log;
    CProbe Receiver{Log, "R", {0, 0, 1, 1}};
};

TEST_F(ObjectTimer, RunsDownOverItsTicksAndIsExpiredDuringTheLast) {
    CObjectTimer Timer(3, &Receiver, 7);
    EXPECT_TRUE(Timer.Running);
    EXPECT_FALSE(Timer.isExpired());
    EXPECT_NE(SlotOf(&Timer), -1);
    std::vector<bool> ExpiredAtEvent;
    Receiver.OnEvent = [&](int) { ExpiredAtEvent.push_back(Timer.isExpired()); };
    for (int Tick = 0; Tick < 5; ++Tick) tickAfter(100);
    EXPECT_EQ(ExpiredAtEvent, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Log.front(), (TProbeCall{"R event", 0, 0, 7}));
    EXPECT_EQ(Timer.Remaining, 0);
    EXPECT_FALSE(Timer.Running);
    EXPECT_EQ(SlotOf(&Timer), -1);
}

// 300 - 250 leaves 50, and the second 250 would give -200 but stops at 0. A pass sends one event
// however late it is, hence two events and not five.
TEST_F(ObjectTimer, ALateTickIsChargedInFullButTimeLeftStopsAtZero) {
    CObjectTimer Timer(3, &Receiver, 1);
    tickAfter(250);
    EXPECT_EQ(Timer.Remaining, 50);
    tickAfter(250);
    EXPECT_EQ(Timer.Remaining, 0);
    EXPECT_TRUE(Timer.isExpired());
    EXPECT_EQ(events(), 2);
}

// A time of 0 takes no slot at all. A time of -1 becomes -100 ms, which twenty passes leave
// untouched although each sends an event.
TEST_F(ObjectTimer, NoTimeNeverRunsAndNegativeTimeNeverRunsOut) {
    CObjectTimer Nothing(0, &Receiver, 1);
    EXPECT_TRUE(Nothing.isExpired());
    EXPECT_EQ(SlotOf(&Nothing), -1);
    tickAfter(100);
    EXPECT_EQ(events(), 0);

    CObjectTimer Endless(-1, &Receiver, 2);
    for (int Tick = 0; Tick < 20; ++Tick) tickAfter(100);
    EXPECT_EQ(events(), 20);
    EXPECT_EQ(Endless.Remaining, -100);
    EXPECT_FALSE(Endless.isExpired());
}

// 30,000,000 ticks would be 3,000,000,000 ms, above INT_MAX. The positive time is held at INT_MAX
// and then counts down by 100; the negative one is held at INT_MIN and stays there.
TEST_F(ObjectTimer, TimesBeyondTheIntRangeOfMillisecondsHoldAtItsEnds) {
    CObjectTimer Long(30'000'000, &Receiver, 1);
    CObjectTimer EndlessLong(-30'000'000, &Receiver, 2);
    tickAfter(100);
    EXPECT_EQ(Long.Remaining, INT_MAX - 100);
    EXPECT_FALSE(Long.isExpired());
    EXPECT_EQ(EndlessLong.Remaining, INT_MIN);
    EXPECT_FALSE(EndlessLong.isExpired());
}

TEST_F(ObjectTimer, FreedSlotsAreTakenAgainFirst) {
    auto First = std::make_unique<CObjectTimer>(5, &Receiver, 1);
    CObjectTimer Second(5, &Receiver, 2);
    const int FirstSlot = SlotOf(First.get());
    CObjectTimer Third(5, &Receiver, 3);
    EXPECT_GT(SlotOf(&Third), SlotOf(&Second));
    First.reset();
    // Searching for null finds the lowest empty slot, so this shows both that the slot was cleared
    // and that it comes first.
    EXPECT_EQ(SlotOf(nullptr), FirstSlot);
    CObjectTimer Fourth(5, &Receiver, 4);
    EXPECT_EQ(SlotOf(&Fourth), FirstSlot);
}

// The receiver deletes its timer while the last event is sent: the timer is out of the pool before, and nothing
// touches it after.
TEST_F(ObjectTimer, AReceiverMayDeleteItsTimerOnTheLastEvent) {
    auto Timer = std::make_unique<CObjectTimer>(2, &Receiver, 1);
    Receiver.OnEvent = [&](int) {
        if (Timer->isExpired()) Timer.reset();
    };
    // Two ticks use up the 200 ms, so the timer dies inside the second pass; the third pass must
    // add no event.
    tickAfter(100);
    tickAfter(100);
    EXPECT_EQ(Timer, nullptr);
    tickAfter(100);
    EXPECT_EQ(events(), 2);
}

TEST_F(ObjectTimer, ATimerRegisteredDuringAPassBehindTheCurrentSlotIsTickedInIt) {
    CObjectTimer Timer(5, &Receiver, 1);
    std::unique_ptr<CObjectTimer> Later;
    Receiver.OnEvent = [&](int Event) {
        if (Event == 1 && !Later) Later = std::make_unique<CObjectTimer>(5, &Receiver, 2);
    };
    tickAfter(100);
    // The pass moves upward through the slots, so only a higher slot is still reached: 500 - 100
    // leaves 400.
    ASSERT_GT(SlotOf(Later.get()), SlotOf(&Timer));
    EXPECT_EQ(Later->Remaining, 400);
}

TEST_F(ObjectTimer, AFailingReceiverIsReportedWithTheSlot) {
    CObjectTimer Timer(5, &Receiver, 1);
    Receiver.OnEvent = [](int) { THROW_ERROR("receiver failed", ""); };
    const std::string Message = FailureMessage([&] { tickAfter(100); });
    EXPECT_THAT(Message, ::testing::HasSubstr("exception occurred (i = " + std::to_string(SlotOf(&Timer)) + ")"));
    EXPECT_THAT(Message, ::testing::HasSubstr("exception occurred (Elapsed = 100)"));
    EXPECT_THAT(Message, ::testing::HasSubstr("receiver failed"));
}
