/*
 * Sends the client's store messages over a real loopback connection and compares what arrives at
 * the server's end. The fixture starts the network, connects to its own listener and enters the
 * running game with a known key. A test then calls the builders and reads the frames back one at a
 * time with next, so a message too many shows up in the comparison after it.
 */
#include "net/store_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chat/ingame_shop.h"
#include "chat/store_hooks.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/message_types.h"
#include "net/player_socket.h"
#include "tests/net/client_frames.h"
#include "tests/net/poll_until.h"
#include "tests/support/loopback.h"

namespace {
using TBytes = std::vector<std::uint8_t>;

// Used at both ends: the client enciphers with it and next deciphers with it.
constexpr std::uint8_t STORE_KEY[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// Set by the network's handler and cleared in SetUp, so that the connection of an earlier test
// does not end the wait for a new one.
bool Connected = false;

// The expected bytes of a message with one text: the type, Before, the length in two bytes with
// the low one first, the text, then After. Type T with {6} and "Hi" gives T, 6, 2, 0, 'H', 'i'.
TBytes Text(int Type, std::initializer_list<std::uint8_t> Before, const std::string& Text,
            std::initializer_list<std::uint8_t> After = {}) {
    TBytes Bytes{static_cast<std::uint8_t>(Type)};
    Bytes.insert(Bytes.end(), Before);
    Bytes.push_back(static_cast<std::uint8_t>(Text.size() & 0xFF));
    Bytes.push_back(static_cast<std::uint8_t>(Text.size() >> 8));
    Bytes.insert(Bytes.end(), Text.begin(), Text.end());
    Bytes.insert(Bytes.end(), After);
    return Bytes;
}

// The store's messages as the game server reads them: one enciphered frame each.
class StoreMessages : public ::testing::Test {
protected:
    TLoopbackListener Listener;
    // Stays -1 until a connection is accepted, so TearDown does not close a descriptor it never
    // got.
    int Server = -1;

    void SetUp() override {
        Connected = false;
        InitNetwork({[] { Connected = true; },
                     [] {
                         // Reads commands until none is left and ignores them; these tests look
                         // only at what the client sends.
                         while (GetCommandType() != -1) {
                         }
                     },
                     [] {}, [](int) {}});
        SetConnectionState(CONNECTING_GAME);
        ASSERT_EQ(CreateSocket(), 0);
        ASSERT_EQ(ConnectSocket("127.0.0.1", Listener.port(), false), 0);
        Server = Listener.accept();
        // The state and key of the running game are set only after the connection has been
        // reported.
        ASSERT_TRUE(PollUntil([] { return Connected; }));
        SetConnectionState(GAME_RUNNING);
        SetSymmetricKey(STORE_KEY);
    }
    void TearDown() override {
        ExitNetwork();
        SetConnectionState(OFFLINE);
        if (Server >= 0) CloseDescriptor(Server);
    }
    TBytes next() { return ReadClientFrame(Server, STORE_KEY); }
};
}  // namespace

TEST_F(StoreMessages, EachBuilderWritesItsFieldsInOrder) {
    // Numbers go out low byte first, so 0x01020304 becomes 4, 3, 2, 1. A purchase ends with 0 when
    // it has no name, or with 1 and the name.
    struct {
        const char* Name;
        std::function<void()> Send;
        TBytes Expected;
    } Cases[] = {
        {"open", [] { SendOpenShop(6, ""); }, Text(COPENSHOP, {6}, "")},
        {"open at a category", [] { SendOpenShop(2, "Mounts"); }, Text(COPENSHOP, {2}, "Mounts")},
        {"offers", [] { SendRequestShopOffers("Hats"); }, Text(CREQUESTSHOPOFFERS, {0}, "Hats")},
        {"select", [] { SendSelectShopOffer(0x01020304); }, {CSELECTSHOPOFFER, 0, 4, 3, 2, 1}},
        {"buy", [] { SendBuyShopOffer(0xA1B2C3D4); }, {CBUYSHOPOFFER, 0xD4, 0xC3, 0xB2, 0xA1, 0}},
        {"buy with a name", [] { SendBuyShopOfferWithName(7, "Brina Vale"); },
         Text(CBUYSHOPOFFER, {7, 0, 0, 0, 1}, "Brina Vale")},
        {"transfer", [] { SendTransferCoins("Anna", 250); }, Text(CTRANSFERCOINS, {}, "Anna", {250, 0, 0, 0})},
        {"history", [] { SendOpenTransactionHistory(); }, {COPENTRANSACTIONHISTORY, 16}},
        {"history page 2", [] { SendRequestTransactionHistory(2); }, {CREQUESTTRANSACTIONHISTORY, 2, 0, 0, 0, 16}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Case.Send();
        EXPECT_EQ(next(), Case.Expected);
    }
}

// A name or category longer than the send buffer holds goes out cut, and the message after it still arrives.
TEST_F(StoreMessages, AnOverlongTextIsCutToFitTheSendBuffer) {
    // The largest message a 2,048-byte send buffer holds, with the frame's head and the cipher's padding.
    constexpr std::size_t LARGEST_MESSAGE = 2038;
    // Still fits the two-byte length, so it is the buffer that sets the limit.
    const std::string Long(60000, 'n');
    SendBuyShopOfferWithName(7, Long);
    // Type, offer id, name byte and length take 1 + 4 + 1 + 2 = 8 bytes, which leaves 2030 for the
    // name.
    EXPECT_EQ(next(), Text(CBUYSHOPOFFER, {7, 0, 0, 0, 1}, Long.substr(0, LARGEST_MESSAGE - 8)));
    SendTransferCoins(Long, 1);
    // The amount follows the name, so its four bytes must be reserved before cutting: 1 + 2 + 4 =
    // 7.
    EXPECT_EQ(next(), Text(CTRANSFERCOINS, {}, Long.substr(0, LARGEST_MESSAGE - 7), {1, 0, 0, 0}));
    SendOpenShop(1, Long);
    EXPECT_EQ(next(), Text(COPENSHOP, {1}, Long.substr(0, LARGEST_MESSAGE - 4)));
    SendOpenTransactionHistory();
    EXPECT_EQ(next(), (TBytes{COPENTRANSACTIONHISTORY, 16}));
}

// With the program's own hooks the store model's purchase reaches the server once until the answer.
TEST_F(StoreMessages, TwoPurchasesWithoutAnAnswerSendOneMessage) {
    StoreHooks().SendBuyShopOffer = SendBuyShopOffer;
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    Shop.PurchasePending = false;
    Shop.purchaseOffer(5);
    // The first purchase is still pending, so this one is dropped and offer 6 does not reach the
    // server.
    Shop.purchaseOffer(6);
    SendOpenTransactionHistory();  // a marker: nothing came between
    EXPECT_EQ(next(), (TBytes{CBUYSHOPOFFER, 5, 0, 0, 0, 0}));
    EXPECT_EQ(next(), (TBytes{COPENTRANSACTIONHISTORY, 16}));
    // The model and the hooks outlive the test, so both are put back for the tests that follow.
    Shop.PurchasePending = false;
    StoreHooks() = TStoreHooks();
}
