/*
 * Drives the client's connection handling from the first connect to the loss of a running game.
 * One test plays the server over a loopback socket and waits by polling until the client has
 * reached the next state; the others call the handlers directly and read the outcome from the
 * control queue, the connection state and the recorded hooks. Packet type ring, account,
 * preferences, retry count and relogin flag are shared by the whole program, so the fixture resets
 * them. Timing rules are checked with a driven clock instead of real waiting.
 */
#include "net/packet_dispatch.h"

#include <sstream>

#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "net/connect_retry.h"
#include "net/connection_events.h"
#include "net/frame.h"
#include "net/stored_error_reports.h"
#include "net/client_messages.h"
#include "tests/net/client_frames.h"
#include "tests/net/poll_until.h"
#include "tests/net/recorded_hooks.h"
#include "tests/net/running_game.h"
#include "tests/net/session_fixture.h"
#include "tests/support/loopback.h"
#include "tests/support/support.h"
#include "world/light.h"

namespace {
using TBytes = std::vector<std::uint8_t>;

constexpr std::uint8_t DISPATCH_KEY[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

// Cuts the one line out of the full error report. An empty result means that the report has no
// such line, as with an empty ring. If the line is the last and has no newline, the length becomes
// huge and substr stops at the end of the text.
std::string LastPacketTypesLine() {
    std::ostringstream Out;
    OutputControlErrorInformations(Out);
    const std::string Report = Out.str();
    const std::size_t Start = Report.find("Last Packet Types:");
    if (Start == std::string::npos) return "";
    return Report.substr(Start, Report.find('\n', Start) - Start);
}

// A failed read gives an empty frame; -1 equals no message type, so the comparison fails without
// reading past the end.
int FirstByte(const TBytes& Frame) { return Frame.empty() ? -1 : Frame[0]; }

// Client messages through the walk messages' sender go out as frames of their own, as the program sends them.
void SendMessagesAsFrames() {
    // The first byte opens the packet as its type and the rest follow one by one, so a message
    // must hold at least one byte.
    SetClientMessageSender([](const std::vector<std::uint8_t>& Message) {
        BeginPacket(Message[0]);
        for (std::size_t Index = 1; Index < Message.size(); ++Index) PutByte(Message[Index]);
        SendPacket(true);
    });
}

class TDispatch : public ::testing::Test {
protected:
    TTemporaryFolder Folder;

    void SetUp() override {
        StartGameWorldForTest(Folder.path());
        ClearRecordedHooks();
        ClearPacketTypes();
        Preferences = TPreferences();
        ReloginPending = false;
        FailedConnectAttempts = 0;
        TAccountManager& Account = TAccountManager::getInstance();
        Account.clearCharacters();
        THostData Server;
        Server.HostName = "127.0.0.1";
        Account.addCharacter("Aldric", "Testland", 0, Server);
        Account.selectCharacter(0);
        // A selected character and a session key are set up here, so the game login and the
        // reconnects have an account to work with.
        Account.SessionKey = "session";
    }
    void TearDown() override {
        // The sender writes packets through the network, so it is removed before the network is
        // shut down.
        SetClientMessageSender(nullptr);
        ExitNetwork();
        ClearErrorReports();
        Preferences = TPreferences();
        ReloginPending = false;
        EndGameWorldForTest();
    }
};
}  // namespace

TEST_F(TDispatch, TheGameLoginWalksItsStatesAndSendsWhatEachStateOwes) {
    TLoopbackListener Listener;
    InitNetwork({HandleConnected, EventPacketReceived, HandleConnectionClosed, HandleHostLookupDone});
    SendMessagesAsFrames();
    // The connection is started by hand here, so the state must say beforehand that it is meant
    // for the game; the wait below ends when it has become CONNECTED_GAME.
    SetConnectionState(CONNECTING_GAME);
    ASSERT_EQ(CreateSocket(), 0);
    ASSERT_EQ(ConnectSocket("127.0.0.1", Listener.port(), false), 0);
    const int Server = Listener.accept();
    ASSERT_TRUE(PollUntil([] { return GetConnectionState() == CONNECTED_GAME; }));

    // The challenge comes without cipher; the game login answers it.
    ASSERT_TRUE(WriteAll(Server, BuildServerFrame(TWire().byte(SLOGINCHALLENGE).quad(77).byte(5).Bytes, nullptr)));
    ASSERT_TRUE(PollUntil([] { return GetConnectionState() == GAME_RECEIVED; }));
    // The login frame starts with its length, low byte first: 0x34, 0x01 would mean 308 bytes. The
    // content is not checked beyond being there, but it has to be read off the socket, or the next
    // read would start in the middle of it.
    const TBytes Head = ReadExactly(Server, 2);
    ASSERT_EQ(Head.size(), 2u);
    ASSERT_FALSE(ReadExactly(Server, Head[0] | Head[1] << 8).empty());
    SetSymmetricKey(DISPATCH_KEY);  // the game login drew a key; the test's frames keep theirs

    // Both things owed on entering the pending state are prepared before the server announces it:
    // two channels to reopen and a stored error report.
    Preferences.OpenChannel = {5, 0x1234};
    SetErrorReportTitle("Crash");
    AddErrorReportLine("a line");
    ASSERT_TRUE(WriteAll(Server, BuildServerFrame(TWire().byte(SPENDINGSTATEENTERED).Bytes, DISPATCH_KEY)));
    ASSERT_TRUE(PollUntil([] { return GetConnectionState() == CONNECTED_PENDING; }));
    TBytes Frame = ReadClientFrame(Server, DISPATCH_KEY);
    ASSERT_FALSE(Frame.empty());
    EXPECT_EQ(Frame[0], CERRORFILEENTRY);  // the stored report first
    while (!Frame.empty() && Frame[0] == CERRORFILEENTRY) Frame = ReadClientFrame(Server, DISPATCH_KEY);
    // The loop ends at the first frame that is no report entry, and also at an empty frame from a
    // failed read, which then fails here. The world entry has to come before the channels.
    EXPECT_EQ(Frame, TBytes{CENTERWORLD});
    EXPECT_EQ(ReadClientFrame(Server, DISPATCH_KEY), (TBytes{CJOINCHANNEL, 5, 0}));
    EXPECT_EQ(ReadClientFrame(Server, DISPATCH_KEY), (TBytes{CJOINCHANNEL, 0x34, 0x12}));
    // Once sent, the reports are gone from the store and would not be sent again.
    EXPECT_EQ(GetNumberOfErrorReports(), 0);

    ASSERT_TRUE(WriteAll(Server, BuildServerFrame(TWire().byte(SWORLDENTERED).Bytes, DISPATCH_KEY)));
    ASSERT_TRUE(PollUntil([] { return GetConnectionState() == GAME_RUNNING; }));
    EXPECT_EQ(FirstByte(ReadClientFrame(Server, DISPATCH_KEY)), CSETTACTICS);
    EXPECT_EQ(RecordedGameScreenResets(), 1);
    ASSERT_TRUE(WriteAll(Server, BuildServerFrame(TWire().byte(SWORLDENTERED).Bytes, DISPATCH_KEY)));
    // The state is GAME_RUNNING already, so waiting for it would prove nothing. The ring shows
    // when the second world entry has been recorded.
    ASSERT_TRUE(PollUntil([] { return LastPacketTypesLine().starts_with("Last Packet Types: 015 015"); }));
    EXPECT_EQ(FirstByte(ReadClientFrame(Server, DISPATCH_KEY)), CSETTACTICS);
    EXPECT_EQ(RecordedGameScreenResets(), 1);  // the second world entry of the login clears nothing

    // One frame, two messages: the ping is answered and the light is set.
    ASSERT_TRUE(WriteAll(Server, BuildServerFrame(TWire().byte(SPING).byte(SAMBIENTE).byte(40).byte(215).Bytes, DISPATCH_KEY)));
    EXPECT_TRUE(PollUntil([] { return AmbienteBrightness == 40; }));
    EXPECT_EQ(ReadClientFrame(Server, DISPATCH_KEY), TBytes{CPINGBACK});
    // Read from the right, past the four unused places: challenge 031, pending state 010, two
    // world entries 015, ping 029 and light 130. Messages that share a frame are recorded one by
    // one.
    EXPECT_EQ(LastPacketTypesLine(), "Last Packet Types: 130 029 015 015 010 031 000 000 000 000");
    CloseDescriptor(Server);
}

// Twelve types go into ten places, so 99 and 100 drop out and 110 stands first. A partly filled
// ring shows 000 in its unused places, while an empty one gives no line.
TEST(TPacketTypes, TheRingShowsTheLastTenNewestFirst) {
    struct {
        std::vector<int> Types;
        const char* Line;
    } Cases[] = {
        {{}, ""},
        {{29}, "Last Packet Types: 029 000 000 000 000 000 000 000 000 000"},
        {{99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110},
         "Last Packet Types: 110 109 108 107 106 105 104 103 102 101"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Line);
        ClearPacketTypes();
        for (const int Type : Case.Types) RecordPacketType(Type);
        EXPECT_EQ(LastPacketTypesLine(), Case.Line);
    }
    ClearPacketTypes();
}

TEST(TPacketTypes, EveryRowOfTheGameTableHasItsNameAndOnlyThose) {
    struct {
        int Type;
        const char* Name;
    } Cases[] = {{10, "SPENDINGSTATEENTERED"},
                 {15, "SWORLDENTERED"},
                 {181, "SSNAPBACK"},
                 {254, "SSHOPSUCCESS"},
                 {0, "unknown packet type during game"},
                 {25, "unknown packet type during game"},
                 {174, "unknown packet type during game"},
                 {255, "unknown packet type during game"}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Type);
        EXPECT_STREQ(GetPacketTypeName(Case.Type), Case.Name);
    }
    // Walks the handler table itself, so a row added without a name fails here.
    for (int Index = 0; Index < GAME_HANDLER_COUNT; ++Index) {
        const int Type = GAME_HANDLERS[Index].Type;
        if (Type == 25 || Type == 174) continue;  // the two types without a name
        SCOPED_TRACE(GAME_HANDLERS[Index].Type);
        EXPECT_STRNE(GetPacketTypeName(GAME_HANDLERS[Index].Type), "unknown packet type during game");
    }
    // State numbers have gaps: 8 lies below GAME_RUNNING, which is 11, but names no state.
    EXPECT_STREQ(GetConnectionStateName(8), "Invalid connection state.");
    EXPECT_STREQ(GetConnectionStateName(11), "GAME_RUNNING");
}

// The first failure reconnects at once, later ones post a waiting record, and the one that reaches
// the limit returns false. With a limit of 3 that gives connect, wait 1 second, give up. Giving up
// sets the count back to 0 and posts nothing.
TEST_F(TDispatch, FailedGameConnectsRetryUpToTheLimitWithGrowingWaits) {
    Preferences.MaxReconnectionAttempts = 3;
    EXPECT_TRUE(RetryGameServerConnection());
    EXPECT_EQ(TakeQueuedTypes(), (std::vector<int>{CONNECT_GAME_SERVER, WAIT_GAME_WORLD}));
    EXPECT_TRUE(RetryGameServerConnection());
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    // Refers to the record inside the queued message, so it is read before the queue is cleared.
    const auto& Wait = *PeekControlMessage().Data1.pointer<TWaitingListRecord>();
    EXPECT_EQ(Wait.Kind, 1);
    EXPECT_EQ(Wait.Seconds, 1);
    EXPECT_EQ(Wait.Text, "Failed to establish connection to the game server.\nFailed attempts so far: 2");
    GetControlMessageQueue().clear();
    EXPECT_FALSE(RetryGameServerConnection());
    EXPECT_EQ(FailedConnectAttempts, 0);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);

    // With a limit of 1 the first failure reaches it already, so there is no retry.
    Preferences.MaxReconnectionAttempts = 1;
    EXPECT_FALSE(RetryGameServerConnection());

    // The waits grow with the count: 1, 1, 2, 4, then 5 seconds.
    Preferences.MaxReconnectionAttempts = 10;
    // Uses up the first failure, which posts a connect and no waiting record; the loop therefore
    // starts counting at 2.
    RetryGameServerConnection();
    GetControlMessageQueue().clear();
    std::vector<int> Seconds;
    for (int Attempt = 2; Attempt <= 7; ++Attempt) {
        ASSERT_TRUE(RetryGameServerConnection());
        Seconds.push_back(PeekControlMessage().Data1.pointer<TWaitingListRecord>()->Seconds);
        GetControlMessageQueue().clear();
    }
    EXPECT_EQ(Seconds, (std::vector<int>{1, 1, 2, 4, 5, 5}));
}

TEST_F(TDispatch, AClosedConnectionTellsWhatItsStateCalledFor) {
    // Losing the connection during the game login shows a message and returns to the character
    // choice, and an admin connection shows the message alone. A running or dead game posts
    // nothing and leaves the game screen.
    struct {
        EConnectionState State;
        std::vector<int> Posted;
        int Leaves;
    } Cases[] = {
        {CONNECTED_GAME, {MESSAGE_BOX, SELECT_CHARACTER}, 0},
        {CONNECTED_ADMIN, {MESSAGE_BOX}, 0},
        {ADMIN_RECEIVED, {}, 0},  // no transfer was running
        {GAME_RECEIVED, {}, 0},
        {GAME_RUNNING, {}, 1},
        {DEAD_PENDING, {}, 1},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(GetConnectionStateName(Case.State));
        // Cleared for each case, since the number of screen leaves is compared per case.
        ClearRecordedHooks();
        SetConnectionState(Case.State);
        HandleConnectionClosed();
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        EXPECT_EQ(TakeQueuedTypes(), Case.Posted);
        EXPECT_EQ(RecordedGameScreenLeaves(), Case.Leaves);
    }
}

TEST_F(TDispatch, ARunningGameReconnectsWithinFiveSecondsOfTheRelogin) {
    TDrivenClock Clock;
    // The limit itself is outside: 4999 milliseconds after the request the game reconnects, at
    // 5000 nothing is posted. The pending state is not bound by it: after 9000 it still goes back
    // to the login service for a new character list.
    struct {
        EConnectionState State;
        std::uint64_t After;
        std::vector<int> Posted;
    } Cases[] = {
        {GAME_RUNNING, 4999, {CONNECT_GAME_SERVER, WAIT_GAME_WORLD}},
        {GAME_RUNNING, 5000, {}},
        {DEAD_PENDING, 0, {CONNECT_GAME_SERVER, WAIT_GAME_WORLD}},
        {CONNECTED_PENDING, 9000, {CONNECT_LOGIN_SERVICE, WAIT_CHARACTER_LIST}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(std::string(GetConnectionStateName(Case.State)) + " " + std::to_string(Case.After));
        SetConnectionState(Case.State);
        RequestRelogin();
        Clock.advanceMilliseconds(Case.After);
        HandleConnectionClosed();
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        // The request is used up even when it came too late, so it cannot start a reconnect at
        // some later close.
        EXPECT_FALSE(ReloginPending);
        EXPECT_EQ(TakeQueuedTypes(), Case.Posted);
    }
}

// The gap has to be more than 50 milliseconds. A pass at 0 blocks one at 50 unless it is forced,
// and 51 after the forced pass an ordinary one runs again.
TEST_F(TDispatch, TransferPassesRunAtMostEvery50MillisecondsUnlessForced) {
    TDrivenClock Clock;
    RunTransferPass(true);
    EXPECT_EQ(RecordedGameSteps(), 1);
    Clock.advanceMilliseconds(50);
    RunTransferPass(false);
    EXPECT_EQ(RecordedGameSteps(), 1);
    RunTransferPass(true);
    EXPECT_EQ(RecordedGameSteps(), 2);
    Clock.advanceMilliseconds(51);
    RunTransferPass(false);
    EXPECT_EQ(RecordedGameSteps(), 3);
}

TEST_F(TDispatch, AMessageThatEndsARunningGameTakesTheGameScreenWithIt) {
    struct {
        EConnectionState State;
        int Leaves;
    } Cases[] = {{GAME_RUNNING, 1}, {DEAD_PENDING, 1}, {CONNECTED_PENDING, 0}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(GetConnectionStateName(Case.State));
        ClearRecordedHooks();
        SetConnectionState(Case.State);
        // Posted beforehand to show whether the queue is emptied together with the game screen.
        PostControlMessage(CONNECTION_TROUBLE, 0, 0);
        // No socket is used: the frame is copied to the end of the emptied receive buffer and then
        // announced with its size. The key must be the one the frame was built with.
        ResetReceiveBuffer();
        SetSymmetricKey(DISPATCH_KEY);
        const TBytes Frame = BuildServerFrame(TWire().byte(99).Bytes, DISPATCH_KEY);
        std::memcpy(ReceiveBufferEnd(), Frame.data(), Frame.size());
        AddReceivedBytes(static_cast<int>(Frame.size()));
        EXPECT_FAILS_WITH(EventPacketReceived(), "unknown packet type during game (Type = 99)");
        EXPECT_EQ(RecordedGameScreenLeaves(), Case.Leaves);
        // Leaving the screen drops the queued message: 1 - 1 = 0 for a running or dead game, 1 - 0
        // = 1 for the pending state, where it stays for the player to see.
        EXPECT_EQ(GetControlMessageQueue().size(), 1 - Case.Leaves);
        GetControlMessageQueue().clear();
    }
}
