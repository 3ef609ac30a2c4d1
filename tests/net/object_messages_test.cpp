/*
 * Checks the exact bytes that the object and target request functions hand to the client message
 * sender. The fixture installs a sender that appends each message to a list, so no socket or frame
 * takes part and a test compares whole byte vectors. Multi-byte values are expected low byte
 * first: 0x1234 goes out as 0x34, 0x12.
 */
#include "net/object_messages.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "net/message_types.h"
#include "net/walk_messages.h"
#include "tests/support/support.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

class TObjectMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
    }
    // The installed lambda holds the fixture's address, so it is taken out before the fixture and
    // its list go away.
    void TearDown() override { SetClientMessageSender(nullptr); }

    std::vector<TMessage> Sent;
};
}  // namespace

// Positions are u16 x, u16 y, u8 z; an object adds its u16 type and u8 stack position.
TEST_F(TObjectMessagesTest, EachMessageCarriesItsFieldsInOrder) {
    const struct {
        const char* Name;
        std::function<void()> Send;
        TMessage Expected;
    } Cases[] = {
        {"move",
         [] { SendMoveObject(0x1234, 0x0102, 7, 0x0BB8, 2, 0x1235, 0x0103, 6, 5); },
         {CMOVEOBJECT, 0x34, 0x12, 0x02, 0x01, 7, 0xB8, 0x0B, 2, 0x35, 0x12, 0x03, 0x01, 6, 5}},
        {"trade",
         [] { SendTradeObject(0xFFFF, 0x41, 3, 0x0C00, 3, 0x10000001); },
         {CTRADEOBJECT, 0xFF, 0xFF, 0x41, 0, 3, 0x00, 0x0C, 3, 0x01, 0, 0, 0x10}},
        {"use", [] { SendUseObject(100, 200, 7, 0x0101, 1, 16); }, {CUSEOBJECT, 100, 0, 200, 0, 7, 1, 1, 1, 16}},
        {"use with",
         [] { SendUseTwoObjects(0xFFFF, 3, 0, 0x0102, 0, 101, 99, 7, 0x0103, 2); },
         {CUSETWOOBJECTS, 0xFF, 0xFF, 3, 0, 0, 2, 1, 0, 101, 0, 99, 0, 7, 3, 1, 2}},
        {"use on creature",
         [] { SendUseOnCreature(100, 100, 7, 0x0102, 1, 0x40000005); },
         {CUSEONCREATURE, 100, 0, 100, 0, 7, 2, 1, 1, 5, 0, 0, 0x40}},
        {"look", [] { SendLookAtObject(300, 2, 15, 0x0104, 9); }, {CLOOKATOBJECT, 0x2C, 1, 2, 0, 15, 4, 1, 9}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Sent.clear();
        Case.Send();
        // Comparing with a list of one message also catches a call that sends nothing or sends
        // twice.
        EXPECT_EQ(Sent, std::vector<TMessage>{Case.Expected});
    }
}

// Attack and follow share one counter, so the server's answer names the request it belongs to.
TEST_F(TObjectMessagesTest, TargetRequestsCountOneSequence) {
    // Starting at 0xFF makes the first increment carry into the second byte: the requests go out
    // as 0x100, 0x101 and 0x102. A target of 0 takes a number as well.
    TargetSequenceNumber = 0x000000FF;
    SendAttack(0x40000005);
    SendFollow(0);
    SendAttack(0);
    EXPECT_EQ(Sent, (std::vector<TMessage>{{CATTACK, 5, 0, 0, 0x40, 0, 1, 0, 0},
                                           {CFOLLOW, 0, 0, 0, 0, 1, 1, 0, 0},
                                           {CATTACK, 0, 0, 0, 0, 2, 1, 0, 0}}));
    EXPECT_EQ(TargetSequenceNumber, 0x102u);
}
