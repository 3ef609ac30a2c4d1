// The whole client against the test server, driven in this process as a player would: the account goes in through
// the account manager; then the world, three steps east, a refused step, and the
// end of the server.
#include <memory>
#include <string>
#include <vector>

#include "app/game_screen.h"
#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "app/window_title.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "net/player_handlers.h"
#include "tests/support/app/demo_session.h"
#include "tests/net/reported_errors.h"
#include "tests/support/app/dialog_texts.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/demo_map.h"
#include "tools/testserver/game_session.h"
#include "world/creature.h"
#include "world/map.h"

namespace {
int CenterX() {
    int x = 0, y = 0, z = 0;
    GetMapCenter(x, y, z);
    return x;
}

class TGameEntry : public TDemoSession {
protected:
    void start(const std::vector<std::string>& Options) {
        startServerAndClient(Options);
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
    }
    // Passes the client until the server has logged Text.
    bool serverLogs(const std::string& Text) {
        return Driver->waitUntil([&] { return Server->log().find(Text) != std::string::npos; }, PASS_LIMIT);
    }
};
}  // namespace

TEST_F(TGameEntry, TheWorldIsEnteredAndThreeStepsEastMoveThreeFields) {
    start({});
    EXPECT_EQ(GetWindowTitle(), "Olvek - Aldric");
    ASSERT_NE(MainWindow, nullptr);
    EXPECT_TRUE(MainWindow->isGameMode());
    EXPECT_TRUE(Driver->screenshot("game_entry"));
    const int Start = CenterX();
    EXPECT_EQ(Start, DEMO_START_X);
    for (int Step = 1; Step <= 3; ++Step) {
        SCOPED_TRACE(Step);
        Driver->pressKey(SDL_SCANCODE_RIGHT);
        ASSERT_TRUE(Driver->waitUntil([&] { return CenterX() == Start + Step; }, PASS_LIMIT));
    }
    EXPECT_TRUE(Driver->screenshot("game_three_steps_east"));

    // The server goes away: back to the title screen, the program running on.
    Server.reset();
    ASSERT_TRUE(Driver->waitUntil([] { return GetConnectionState() == OFFLINE; }, PASS_LIMIT));
    EXPECT_TRUE(Driver->runPasses(5));
    EXPECT_FALSE(MainWindow->isGameMode());
    EXPECT_EQ(GetWindowTitle(), "Olvek");
    EXPECT_TRUE(Driver->screenshot("game_server_gone"));
}

TEST_F(TGameEntry, ARefusedStepKeepsThePlayerAndTheConnection) {
    start({"--snap-back"});
    const int Start = CenterX();
    const int Snapbacks = GetSnapbackCount();
    Driver->pressKey(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(Driver->waitUntil([&] { return GetSnapbackCount() != Snapbacks; }, PASS_LIMIT));
    EXPECT_TRUE(Driver->runPasses(20));
    EXPECT_EQ(CenterX(), Start);
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

// Small, well-formed messages whose values the data or the icons lack, right after world entry: each ends the
// connection with a protocol error, never the program, and the next login gets into the world and draws it.
TEST_F(TGameEntry, AHostileMessageEndsOnlyTheConnection) {
    const struct {
        const char* Fault;
        const char* Reason;  // the check that refused the message, as the error report names it
    } Cases[] = {
        {"missile", "IsMissileType(Type)"},
        {"outfit", "IsObjectType(ObjectType)"},
        {"skull", "In(PKFlag,0,6)"},
        {"party", "In(PARTYFlag,0,11)"},
        {"say-nowhere", "x>0"},
        {"sound-nowhere", "x>0"},
        {"outfit-zero", "IsOutfitType(OutfitType)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Fault);
        startServerAndClient({"--fault", Case.Fault}, "engine 0");
        ASSERT_FALSE(HasFatalFailure());
        ForgetReportedErrors();
        TAccountManager& Account = TAccountManager::getInstance();
        Account.setLogin("tester");
        Account.setPassword("open-sesame");
        Account.setToken("");
        PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, PASS_LIMIT));
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Connection failed"); }, PASS_LIMIT));
        const std::vector<std::string> Reports = ReportedErrors();
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_NE(Reports.front().find(Case.Reason), std::string::npos) << Reports.front();
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil([] { return !ModalWindowShows("Connection failed"); }, PASS_LIMIT));

        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Driver->runPasses(10));
        EXPECT_TRUE(Driver->running());
        EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
        Driver.reset();
        Server.reset();
    }
}

// A new creature that takes the record of the player's own creature: the client plays on without the record, and
// what needs the player's name (a private message, a private channel asked for by name) takes the character's.
TEST_F(TGameEntry, TheServerForgettingThePlayersCreatureEndsNothing) {
    startServerAndClient({"--fault", "forget-player"});
    ASSERT_FALSE(HasFatalFailure());
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");
    PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, PASS_LIMIT));
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil(
        [] { return GetConnectionState() == GAME_RUNNING && GetCreature(DEMO_FIRST_MONSTER_ID + 50) != nullptr; },
        PASS_LIMIT));
    ASSERT_EQ(GetCreature(DEMO_PLAYER_ID), nullptr);
    Driver->typeText("*Bob* hi");
    Driver->pressKey(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(serverLogs("CTALK mode=5 addressee=\"Bob\" (3) text=\"hi\""));

    for (const char* Name : {"Aldric", "Bob"}) {
        SCOPED_TRACE(Name);
        SendRequestChannels();
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Open a private message channel:"); }, PASS_LIMIT));
        Driver->typeText(Name);
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
        if (std::string(Name) == "Aldric") {
            EXPECT_STREQ(GetStatusMessage(), "You cannot set up a private message channel with yourself.");
        }
    }
    EXPECT_TRUE(serverLogs("COPENPRIVATECHANNEL name=\"Bob\""));
    EXPECT_TRUE(Driver->runPasses(10));
    EXPECT_TRUE(Driver->running());
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

// A server dialog with nothing in it is no fault, nor one whose title, text and button caption are longer than the
// frame holds: it shows (a long caption cut to its beginning), drawn on engine 0, and Escape answers it; the
// connection stays.
TEST_F(TGameEntry, AnEmptyOrOverlongServerDialogShowsAndIsAnswered) {
    const struct {
        const char* Fault;
        std::string Button;  // the first button's caption as shown, empty for none
    } Cases[] = {
        {"empty-dialog", ""},
        {"long-dialog", "Go" + std::string(47, '!')},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Fault);
        startServerAndClient({"--fault", Case.Fault}, "engine 0");
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow != nullptr; }, PASS_LIMIT));
        EXPECT_TRUE(Driver->runPasses(5));
        EXPECT_TRUE(Driver->screenshot(std::string(Case.Fault) == "empty-dialog" ? "empty_server_dialog"
                                                                                 : "long_server_dialog"));
        if (!Case.Button.empty()) {
            EXPECT_TRUE(ModalWindowShows(Case.Button));
        }
        closeDialog();
        EXPECT_TRUE(Driver->runPasses(10));
        EXPECT_TRUE(Driver->running());
        EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
        Driver.reset();
        Server.reset();
    }
}

// A question of four buttons and three letters: its frame holds the whole row, and neither a drag to any edge nor
// a smaller window puts a button outside it or the window; a button answers it.
TEST_F(TGameEntry, AServerDialogOfFourButtonsAndAShortTextHoldsItsRowWhereverItGoes) {
    start({"--fault", "short-dialog"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Later"); }, PASS_LIMIT));
    for (int Size = 0; Size < 2; ++Size) {  // smaller while it is open, then large
        dragAndResizeTheDialog();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(Driver->screenshot("four_button_server_dialog"));
    closeDialog();
    ASSERT_TRUE(Server->waitForLog("CMODALDIALOGANSWER"));
    EXPECT_TRUE(Driver->runPasses(5));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

// The server's tutorial hint opens its dialog and is kept as seen, for the hint menu.
TEST_F(TGameEntry, ATutorialHintFromTheServerOpensItsDialog) {
    start({"--tutorial-hint", "1"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Tutorial Hint"); }, PASS_LIMIT));
    EXPECT_EQ(Preferences.KnownTutorialHints[DEMO_TUTORIAL_HINT], 1);
    EXPECT_TRUE(Driver->runPasses(2));
    EXPECT_TRUE(Driver->screenshot("tutorial_hint"));
    closeDialog();
    PostControlMessage(TUTORIAL_HINTS, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Tutorial Hints"); }, PASS_LIMIT));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}
