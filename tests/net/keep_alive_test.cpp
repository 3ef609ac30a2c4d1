#include "net/keep_alive.h"

#include <gtest/gtest.h>

#include "appstate/message_queue.h"
#include "tests/support/support.h"

namespace {
constexpr std::uint64_t SECOND = 1000000000ull;

// Starts on a whole second, so that seconds of the driven clock are those of the keep-alive.
struct KeepAlive : ::testing::Test {
    TDrivenClock Clock{1000 * SECOND};
    std::uint64_t Start = 1000;

    void SetUp() override { ResetConnectionCheck(); }
    void at(std::uint64_t Second) { Clock.setNanoseconds((Start + Second) * SECOND); }
    bool tickAt(std::uint64_t Second) {
        at(Second);
        return CheckConnectionAlive();
    }
};
}  // namespace

TEST_F(KeepAlive, SilentServerIsPingedThreeTimesAndLostFifteenSecondsAfterTheCheckTime) {
    struct {
        std::uint64_t Second;
        int Pings;
        bool Alive;
    } Steps[] = {
        {0, 1, true},  {1, 1, true},  {4, 1, true},   {5, 2, true},   {9, 2, true},
        {10, 3, true}, {14, 3, true}, {15, 3, false}, {40, 3, false},
    };
    for (auto& Step : Steps) {
        SCOPED_TRACE(Step.Second);
        EXPECT_EQ(tickAt(Step.Second), Step.Alive);
        EXPECT_EQ(PingsInFlight, Step.Pings);
        EXPECT_EQ(SeriesPings, Step.Pings);
    }
}

TEST_F(KeepAlive, PromptAnswersKeepTheConnectionAliveWithAPingEveryFifteenSeconds) {
    int PingsSent = 0;
    for (std::uint64_t Second = 0; Second <= 120; ++Second) {
        const int Before = PingsInFlight;
        ASSERT_TRUE(tickAt(Second)) << Second;
        if (PingsInFlight > Before) {
            ++PingsSent;
            EXPECT_EQ(Second % 15, 0u) << Second;
            MarkConnectionAlive(SPINGBACK);
        }
    }
    EXPECT_EQ(PingsSent, 9);
    EXPECT_EQ(PingsInFlight, 0);
    EXPECT_EQ(GetLatency(), 0);
}

TEST_F(KeepAlive, OtherTrafficMovesTheCheckTimeButNotPastTheLimit) {
    tickAt(0);
    at(1);
    MarkConnectionAlive(SPINGBACK);  // counted: next check at 16
    EXPECT_EQ(NextPing, Start + 16);
    at(3);
    MarkConnectionAlive(SFULLMAP);  // pulls the check to 8
    EXPECT_EQ(NextPing, Start + 8);
    EXPECT_EQ(Timeout, Start + 23);
    at(14);
    MarkConnectionAlive(SFULLMAP);  // the check time has passed: nothing moves
    EXPECT_EQ(NextPing, Start + 8);
    at(6);
    MarkConnectionAlive(SPING);  // the server's own ping is no sign of life
    EXPECT_EQ(NextPing, Start + 8);
}

TEST_F(KeepAlive, LateAnswersOfAnEarlierSeriesDoNotCount) {
    tickAt(0);
    tickAt(5);  // two pings out
    at(6);
    MarkConnectionAlive(SPINGBACK);  // counts: the next series starts at 21 with one ping still out
    EXPECT_EQ(NextPing, Start + 21);
    EXPECT_EQ(PingsInFlight, 1);

    tickAt(21);
    EXPECT_EQ(IgnoredResponses, 1);
    EXPECT_EQ(PingsInFlight, 2);
    at(22);
    MarkConnectionAlive(SPINGBACK);  // the late answer of the ping sent at 5
    EXPECT_EQ(NextPing, Start + 21);
    EXPECT_EQ(Timeout, Start + 36);
    EXPECT_EQ(PingsInFlight, 1);
    at(23);
    MarkConnectionAlive(SPINGBACK);
    EXPECT_EQ(NextPing, Start + 38);
    EXPECT_EQ(Timeout, Start + 53);
    EXPECT_EQ(PingsInFlight, 0);
    EXPECT_EQ(GetLatency(), 2000);  // from the last ping to the answer that left none out
}

TEST_F(KeepAlive, AnyMessageDropsTheConnectionLostNotice) {
    PostControlMessage(CONNECTION_TROUBLE, 0, 0);
    ConnectionLostShown = true;
    MarkConnectionAlive(SPING);
    EXPECT_FALSE(ConnectionLostShown);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
}

TEST_F(KeepAlive, LatencyThatDoesNotFitIsAnError) {
    Latency = 1ll << 31;
    EXPECT_FAILS_WITH(GetLatency(), "Latency too big");
    Latency = -5;
    EXPECT_FAILS_WITH(GetLatency(), "Latency too big");
}
