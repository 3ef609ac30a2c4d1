/*
 * Takes a client through entering and leaving the game world by sending it the server's login,
 * pending, entry, death and error messages. Each test sets the connection state a message is
 * expected in, then checks the state that follows together with the stored constants, queued
 * dialogs and recorded hooks. Account, error reports and hooks outlive a single message, so tests
 * clear or fill them before they look at the effect.
 */
#include "net/game_login.h"

#include <fstream>

#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "chat/ingame_shop.h"
#include "net/account.h"
#include "net/keep_alive.h"
#include "net/packet_dispatch.h"
#include "net/session_hooks.h"
#include "net/stored_error_reports.h"
#include "tests/net/game_fixture.h"
#include "tests/net/recorded_hooks.h"
#include "world/light.h"

namespace {
struct WorldEntry : GameFixture {
    // One value serves for all three permission flags, so a test switches them on or off together.
    static TWire loginSuccess(int Granularity, int Flags) {
        TWire Message;
        Message.byte(SLOGINSUCCESS).quad(0x10000007).word(Granularity);
        // Each number is sent with three decimal places and raised by 2147483647: 50000 / 1000
        // gives 50.0, 1000 gives 1.0 and -70000 gives -70.0.
        Message.byte(3).quad(2147483647u + 50000).byte(3).quad(2147483647u + 1000).byte(3).quad(2147483647u - 70000);
        Message.byte(Flags).byte(Flags).byte(Flags).string("http://store/").word(25);
        return Message;
    }
};
}  // namespace

TEST_F(WorldEntry, LoginSuccessKeepsTheGameConstants) {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.clearCharacters();
    Account.addCharacter("Hero", "Demo", 0, THostData());
    // The login message carries no name; the "Hero" expected below comes from the selected
    // character.
    Account.selectCharacter(0);
    // The flags are sent as 2, so a value other than 1 has to count as on too.
    receive(loginSuccess(40, 2));
    EXPECT_EQ(GetPlayerID(), 0x10000007u);
    EXPECT_EQ(StepBeat, 40);
    EXPECT_DOUBLE_EQ(StepSpeedA, 50.0);
    EXPECT_DOUBLE_EQ(StepSpeedB, 1.0);
    EXPECT_DOUBLE_EQ(StepSpeedC, -70.0);
    EXPECT_TRUE(CanReportBugs && PvPFramesAllowed && ExpertPvPAllowed);
    EXPECT_EQ(TIngameShopManager::getInstance()->getStoreImageUrl(), "http://store/");
    EXPECT_EQ(TIngameShopManager::getInstance()->CoinStep, 25);
    EXPECT_EQ(RecordedCharacterName(), "Hero");

    // A second login must be able to take the permissions away again, not only grant them.
    receive(loginSuccess(40, 0));
    EXPECT_FALSE(CanReportBugs || PvPFramesAllowed || ExpertPvPAllowed);
}

TEST_F(WorldEntry, AStepGranularityOfZeroIsRefused) {
    EXPECT_FAILS_WITH(receive(loginSuccess(0, 1)), "StepTimeGranularity>0");
    EXPECT_EQ(StepBeat, 50);
    // The id stands before the granularity in the message, yet the old one is kept: nothing is
    // stored until the granularity has passed its check.
    EXPECT_EQ(GetPlayerID(), TEST_PLAYER_ID);
}

TEST_F(WorldEntry, DeathPostsItsDialogKind) {
    struct {
        // Only reason 0 is followed by a second byte, the factor. 100 gives the plain dialog,
        // while less, such as 99 or 0, gives the reduced one and is passed on. Reasons 1 and 2 end
        // after the first byte.
        std::vector<int> Fields;
        int Kind;
        int Factor;
    } Cases[] = {
        {{0, 100}, DEATH_PLAIN, 0}, {{0, 0}, DEATH_REDUCED, 0}, {{0, 99}, DEATH_REDUCED, 99},
        {{1}, DEATH_BLESSED, 0},    {{2}, DEATH_FREE, 0},
    };
    for (auto& Case : Cases) {
        // Packs both numbers into one for the trace: the kind times 1000, then the factor, which
        // stays below 1000.
        SCOPED_TRACE(Case.Kind * 1000 + Case.Factor);
        // The case before left the state at DEAD_PENDING, so each one starts again from the
        // running game.
        SetConnectionState(GAME_RUNNING);
        TWire Message;
        Message.byte(40);
        for (int Field : Case.Fields) Message.byte(Field);
        receive(Message);
        EXPECT_EQ(GetConnectionState(), DEAD_PENDING);
        ASSERT_EQ(GetControlMessageQueue().size(), 1);
        EXPECT_EQ(PeekControlMessage().Type, DEATH);
        EXPECT_EQ(PeekControlMessage().Data1.number(), Case.Kind);
        EXPECT_EQ(PeekControlMessage().Data2.number(), Case.Factor);
        GetControlMessageQueue().clear();
    }
    SetConnectionState(GAME_RUNNING);
    EXPECT_FAILS_WITH(receive(TWire().byte(SDEAD).byte(3)), "ReceiveDead: Invalid death reason (DeathReason = 3)");
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(WorldEntry, LoginErrorEndsTheConnectionAndDropsTheRestOfTheFrame) {
    SetConnectionState(GAME_RECEIVED);
    // Starts at 0, so the brightness 77 sent behind the error would show if the rest of the frame
    // were still read.
    AmbienteBrightness = 0;
    receive(TWire().byte(SLOGINERROR).string("No such character.").byte(SAMBIENTE).byte(77).byte(5));
    EXPECT_EQ(GetConnectionState(), OFFLINE);
    EXPECT_EQ(AmbienteBrightness, 0);
    EXPECT_EQ(TakeQueuedTypes(), (std::vector<int>{MESSAGE_BOX, SELECT_CHARACTER}));
}

TEST_F(WorldEntry, AdviceAndWaitingListLeaveTheStateAlone) {
    SetConnectionState(GAME_RECEIVED);
    receive(TWire().byte(SLOGINADVICE).string("Mind the step.").byte(22).string("Too many players.").byte(12));
    EXPECT_EQ(GetConnectionState(), GAME_RECEIVED);
    ASSERT_EQ(GetControlMessageQueue().size(), 2);
    CMessageQueue::TMessageData Advice = GetControlMessageQueue().pop();
    EXPECT_STREQ(Advice.Data1.pointer<const char>(), "For Your Information");
    EXPECT_STREQ(Advice.Data2.pointer<const char>(), "Mind the step.");
    // The popped entry's data is released by hand after its last use; the waiting list record
    // below is only peeked at and stays with the queue.
    Advice.freeData();
    const TWaitingListRecord& Record = *PeekControlMessage().Data1.pointer<TWaitingListRecord>();
    EXPECT_EQ(Record.Seconds, 12);
    EXPECT_EQ(Record.Text, "Too many players.");
}

TEST_F(WorldEntry, PendingStateSendsStoredReportsOnceAndEntersTheWorld) {
    const std::string ErrorFile = GetFilePath(FILE_ERROR_REPORT, false);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the client gets to it.
    std::ofstream(ErrorFile) << "a report\n";
    const auto StoreReport = [] {
        SetErrorReportTitle("Crash");
        for (int Line = 0; Line < 20; ++Line) AddErrorReportLine(std::string(100, 'x').c_str());  // past one frame
    };
    StoreReport();
    SetConnectionState(GAME_RECEIVED);
    receive(TWire().byte(SPENDINGSTATEENTERED));
    EXPECT_EQ(GetConnectionState(), CONNECTED_PENDING);
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
    EXPECT_FALSE(std::ifstream(ErrorFile).good());

    // After a death the pending state changes nothing.
    SetConnectionState(DEAD_PENDING);
    // Stored anew, as the first pass used up the reports; the count of 1 below then shows that
    // nothing was sent this time.
    StoreReport();
    receive(TWire().byte(SPENDINGSTATEENTERED));
    EXPECT_EQ(GetConnectionState(), DEAD_PENDING);
    EXPECT_EQ(GetNumberOfErrorReports(), 1);
    ClearErrorReports();
}

TEST_F(WorldEntry, WorldEnteredClearsTheOldGameOnceAndRunsTheGame) {
    // Gives the client an old game, so that entering the world has something to clear.
    receive(smallMap());
    ClearRecordedHooks();
    SetConnectionState(CONNECTED_PENDING);
    // A new login begins with the challenge.
    TAccountManager::getInstance().clearCharacters();
    TAccountManager::getInstance().addCharacter("Hero", "Demo", 0, THostData());
    TAccountManager::getInstance().selectCharacter(0);
    SetConnectionState(CONNECTED_GAME);
    // The challenge is sent without cipher and answered with a game login, which moves the state
    // on to GAME_RECEIVED.
    receive(TWire().byte(SLOGINCHALLENGE).quad(1234).byte(7), true);
    EXPECT_EQ(GetConnectionState(), GAME_RECEIVED);
    SetSymmetricKey(KEY);  // the game login drew a new key; the test's frames keep theirs
    SetConnectionState(CONNECTED_PENDING);
    receive(TWire().byte(SWORLDENTERED));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(RecordedGameScreenResets(), 1);

    receive(smallMap());
    receive(TWire().byte(SWORLDENTERED));  // a second entry in the same login, after a death
    EXPECT_EQ(RecordedGameScreenResets(), 1);
    // The two objects on the centre field come from the map just sent, so the second entry must
    // not have cleared it. The reset count of 1 above says the same for the game screen.
    EXPECT_EQ(GetMapPoint(MAP_CENTER_RX, MAP_CENTER_RY, 0).getObjectCount(), 2);
}

TEST_F(WorldEntry, UnknownTypesEndTheConnection) {
    EXPECT_FAILS_WITH(receive(TWire().byte(99)), "unknown packet type during game (Type = 99)");
}

TEST_F(WorldEntry, AConnectionClosedInTheRunningGameLeavesTheGameScreen) {
    receive(smallMap());
    ClearRecordedHooks();
    // Sets a name first, so that the empty one at the end is the result of the closed connection.
    AnnounceCharacterName("Hero");
    HandleConnectionClosed();
    EXPECT_EQ(GetConnectionState(), OFFLINE);
    EXPECT_EQ(RecordedGameScreenLeaves(), 1);
    EXPECT_EQ(RecordedCharacterName(), "");  // the title is plain again
}
