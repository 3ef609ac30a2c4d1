/*
 * Fills the queue of player steps, calls the senders and compares the bytes that reach the client
 * message sender. A single step goes out as the message of its direction, several as one path
 * message with their count and codes.
 */
#include "net/walk_messages.h"

#include <cstdint>
#include <vector>

#include "tests/support/support.h"
#include "world/player_walk.h"

namespace {
class TWalkMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClientMessageSender([this](const std::vector<std::uint8_t>& Message) { Sent.push_back(Message); });
    }
    // The sender captures this, so it is removed before the fixture is gone. The steps are global
    // and must not reach the next test.
    void TearDown() override {
        SetClientMessageSender(nullptr);
        ClearPlayerStepQueue();
    }

    static void Queue(const std::vector<int>& Steps) {
        for (int i = 0; i < static_cast<int>(Steps.size()); ++i) PlayerSteps[i] = Steps[i];
        PlayerStepCount = static_cast<int>(Steps.size());
    }

    std::vector<std::vector<std::uint8_t>> Sent;
};
}  // namespace

TEST_F(TWalkMessagesTest, OneStepGoesAsItsDirectionsMessage) {
    const struct {
        int Code;
        int Message;
    } Cases[] = {{1, CGOEAST}, {2, CGONORTHEAST}, {3, CGONORTH}, {4, CGONORTHWEST},
                 {5, CGOWEST}, {6, CGOSOUTHWEST}, {7, CGOSOUTH}, {8, CGOSOUTHEAST}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        Sent.clear();
        Queue({Case.Code});
        SendGoPath();
        EXPECT_EQ(Sent, (std::vector<std::vector<std::uint8_t>>{{static_cast<std::uint8_t>(Case.Message)}}));
    }
    Sent.clear();
    // Codes run from 1 to 8; 9 names no direction and sends nothing.
    Queue({9});
    SendGoPath();
    EXPECT_TRUE(Sent.empty());
}

TEST_F(TWalkMessagesTest, SeveralStepsGoAsOnePath) {
    Queue({1, 1, 7, 8});
    SendGoPath();
    SendStopWalking();
    EXPECT_EQ(Sent, (std::vector<std::vector<std::uint8_t>>{{CGOPATH, 4, 1, 1, 7, 8}, {CSTOPWALKING}}));
    Queue({});
    EXPECT_FAILS_WITH(SendGoPath(), "Steps>0");
}
