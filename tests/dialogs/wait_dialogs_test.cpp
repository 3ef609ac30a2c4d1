/*
 * Checks the dialogs that stand while the client waits for a server's answer or for time to pass,
 * and the wording of the login countdown. A test opens a dialog through the scene, moves it along
 * by drawing or ticking, and then compares the action state, the queued messages and the events
 * that reached the main window. Drawing is when the connecting wait and the waiting list notice a
 * queued message and close; ticks run the timed waits down. takeQueued empties the queue, so
 * messages from one step do not disturb the next.
 */
#include <memory>

#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "dialogs/login_queue_wait_dialog.h"
#include "dialogs/wait_dialog.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "gui/progressbar.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "tests/dialogs/login_road_scene.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/recording_surface.h"

namespace {
// The waits close themselves while they are drawn: their text is printed through a recording engine.
class WaitDialogsTest : public LoginRoadScene {
protected:
    void SetUp() override {
        LoginRoadScene::SetUp();
        LoadPictureFile(OLVEK_DATA_DIR "/Olvek.pic");
        InitSystemCaches();
        InstallRecordingSurface();
        InitVideoCaches();
        InitFonts();
        ApplyFixedFontMetrics();
    }
    void TearDown() override {
        ExitGraphics();
        SurfaceExitInstance();
        LoginRoadScene::TearDown();
    }
    static void draw(CGUIModalDialog& Dialog) { Dialog.getDialog()->draw(SCREEN_SURFACE, 0, 0); }
    // Opens the waiting list and remembers its countdown line and bar. Both pointers lead into the
    // returned dialog, so they hold only while it lives and are replaced by the next call. The
    // countdown is the last text because the server's own text comes before it. Kind 1 reconnects
    // to the game server, Kind 0 to the login service.
    std::unique_ptr<CGUIModalDialog> openWaitingList(int Seconds, int Kind = 1) {
        SetActionState(ACTIONSTATE_DIALOG);
        auto Record = std::make_unique<TWaitingListRecord>();
        Record->Kind = Kind;
        Record->Seconds = Seconds;
        Record->Text = "You are number 3 in the waiting list.";
        auto Dialog = open(LOGIN_WAIT, Record.release());  // the message owns it
        auto Texts = find<CGUITextRectangle>(Dialog->getDialog());
        Countdown = Texts.empty() ? nullptr : Texts.back();
        auto Bars = find<CGUIProgressbar>(Dialog->getDialog());
        Bar = Bars.empty() ? nullptr : Bars.front();
        return Dialog;
    }
    std::string countdown() const { return Countdown->getLine(0); }

    CGUITextRectangle* Countdown = nullptr;
    CGUIProgressbar* Bar = nullptr;
};

TEST_F(WaitDialogsTest, ConnectingWaitsForTheNextMessageAndAbortsThroughTheMainWindow) {
    for (int Type : {WAIT_CHARACTER_LIST, WAIT_GAME_WORLD}) {
        SCOPED_TRACE(Type);
        SetActionState(ACTIONSTATE_DIALOG);
        Log.clear();
        auto Dialog = open(Type, 0, 0, "Connecting", "Connecting to the game world. Please wait.");
        ASSERT_NE(Dialog, nullptr);
        EXPECT_STREQ(Dialog->getCaption(), "Connecting");
        EXPECT_EQ(buttonTexts(*Dialog), std::vector<std::string>{"Abort"});
        auto* Body = dynamic_cast<CWaitDialog*>(Dialog->getDialog());
        ASSERT_NE(Body, nullptr);
        EXPECT_STREQ(Body->getLine(0), "Connecting to the game world. Please wait.");
        // Escape (27) and the button do the same: each sends event 29 to the main window and
        // leaves the dialog open, as the state after the next draw shows.
        Dialog->handleKey(27);
        click(*Dialog, Dialog->getOkButton());
        EXPECT_EQ(mainWindowEvents(), (std::vector<int>{29, 29}));

        draw(*Dialog);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        // The draw before this found an empty queue and changed nothing; with a message waiting,
        // the same call closes the dialog.
        PostControlMessage(SELECT_CHARACTER, 300, 0);
        draw(*Dialog);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_EQ(takeQueued(), (std::vector<TQueued>{{SELECT_CHARACTER, 300, 0}})) << "the message stays queued";
    }
}

TEST_F(WaitDialogsTest, CharacterListWaitLastsItsTicksAndItsAbortDropsTheList) {
    auto Dialog = open(CHARACTER_LIST_WAIT, 20);
    EXPECT_STREQ(Dialog->getCaption(), "Please wait");
    EXPECT_EQ(buttonTexts(*Dialog), std::vector<std::string>{"Abort"});
    EXPECT_STREQ(dynamic_cast<CWaitDialog&>(*Dialog->getDialog()).getLine(0), "Please wait for your character list.");
    // Unlike the connecting wait, this one does not close for a queued message: the list is
    // already there, yet the dialog stays for 19 ticks and goes with the 20th.
    PostControlMessage(SELECT_CHARACTER, 300, 0);
    draw(*Dialog);
    tick(19);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    tick();
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(takeQueued(), (std::vector<TQueued>{{SELECT_CHARACTER, 300, 0}}));

    for (bool Escape : {true, false}) {
        SCOPED_TRACE(Escape);
        SetActionState(ACTIONSTATE_DIALOG);
        Dialog = open(CHARACTER_LIST_WAIT, 20);
        // Queued before the abort, so that an empty queue afterwards proves the list was dropped.
        // Nothing goes to the main window either, unlike the abort while connecting.
        PostControlMessage(SELECT_CHARACTER, 300, 0);
        if (Escape)
            Dialog->handleKey(27);
        else
            click(*Dialog, Dialog->getOkButton());
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_TRUE(takeQueued().empty());
        EXPECT_TRUE(mainWindowEvents().empty());
    }
}

TEST_F(WaitDialogsTest, TheWaitingListCountsDownAndThenConnects) {
    auto Dialog = openWaitingList(60);
    EXPECT_STREQ(Dialog->getCaption(), "Please wait");
    EXPECT_EQ(buttonTexts(*Dialog), std::vector<std::string>{"Abort"});
    auto Texts = find<CGUITextRectangle>(Dialog->getDialog());
    ASSERT_EQ(Texts.size(), 2u);
    EXPECT_STREQ(Texts[0]->getLine(0), "You are number 3 in the waiting list.");
    ASSERT_NE(Bar, nullptr);
    EXPECT_EQ(Bar->getMaximum(), 600);
    // The bar runs at ten ticks a second, 600 for 60 seconds, while the text counts ten ticks more
    // than the bar has left. It starts at 610, which is over a minute and reads as 2 minutes;
    // after 9 ticks it is at 601 and after 10 at 600, which reads as 60 seconds.
    EXPECT_EQ(countdown(), "Trying to reconnect in 2 minutes.");
    tick(9);
    EXPECT_EQ(countdown(), "Trying to reconnect in 2 minutes.");
    EXPECT_EQ(Bar->getCurrent(), 9);
    tick();
    EXPECT_EQ(countdown(), "Trying to reconnect in 60 seconds.");
    // Brings the total to 599, one tick before the end: the text then stands for 11 ticks, cut to
    // 1 second.
    tick(589);
    EXPECT_EQ(countdown(), "Trying to reconnect in 1 second.");
    draw(*Dialog);
    EXPECT_TRUE(takeQueued().empty());
    tick();
    EXPECT_EQ(takeQueued(), (std::vector<TQueued>{{CONNECT_GAME_SERVER, 0, 0}, {WAIT_GAME_WORLD, 0, 0}}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG) << "it closes when its drawing finds them";
    // The check above has emptied the queue, so one message is posted again for the drawing to
    // find.
    PostControlMessage(CONNECT_GAME_SERVER, 0, 0);
    draw(*Dialog);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(WaitDialogsTest, ShortAndEmptyWaitingListsAndTheLoginServicesList) {
    // Maximum is ten ticks per second but not below 10, and First is one second more than that: 5
    // seconds give 50 ticks and a text of 6 seconds, 0 seconds give 10 ticks and a text of 2.
    const struct {
        int Seconds, Kind;
        const char* First;
        int Maximum;
        std::vector<TQueued> AtTheEnd;
    } Cases[] = {
        {5, 1, "Trying to reconnect in 6 seconds.", 50, {{CONNECT_GAME_SERVER, 0, 0}, {WAIT_GAME_WORLD, 0, 0}}},
        // No seconds at all: a server that keeps answering so is asked again once a second, not every tick.
        {0, 1, "Trying to reconnect in 2 seconds.", 10, {{CONNECT_GAME_SERVER, 0, 0}, {WAIT_GAME_WORLD, 0, 0}}},
        {2, 0, "Trying to reconnect in 3 seconds.", 20, {{CONNECT_LOGIN_SERVICE, 0, 0}, {WAIT_CHARACTER_LIST, 0, 0}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Seconds);
        auto Dialog = openWaitingList(Case.Seconds, Case.Kind);
        EXPECT_EQ(countdown(), Case.First);
        EXPECT_EQ(Bar->getMaximum(), Case.Maximum);
        // Stopping one tick short pins the moment: nothing may be queued before the very last
        // tick.
        tick(Case.Maximum - 1);
        EXPECT_TRUE(takeQueued().empty());
        tick();
        EXPECT_EQ(takeQueued(), Case.AtTheEnd);
    }
}

TEST_F(WaitDialogsTest, AbortOfTheWaitingListReturnsToTheCharacterList) {
    for (int Kind : {1, 0}) {
        SCOPED_TRACE(Kind);
        auto Dialog = openWaitingList(30, Kind);
        tick(5);
        Dialog->handleKey(27);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        // Leaving the game world's list queues the short wait first and the character list behind
        // it, so the list opens once the 20 ticks are over. The login service's list has no
        // character list to go back to and queues nothing.
        EXPECT_EQ(takeQueued(), Kind == 1
                                    ? (std::vector<TQueued>{{CHARACTER_LIST_WAIT, 20, 0}, {SELECT_CHARACTER, 300, 0}})
                                    : std::vector<TQueued>{});
        EXPECT_TRUE(mainWindowEvents().empty());
    }
}

TEST(LoginQueueCountdown, MinutesCountAPartWholeAndSecondsNeverReachZero) {
    // More than 600 ticks are told in minutes, rounded up, so 601 is already 2 minutes and 1201 is
    // 3. From 600 down they are seconds, rounded down: 19 ticks are 1 second, and the word loses
    // its plural.
    const struct {
        int Ticks;
        const char* Text;
    } Cases[] = {
        {1201, "Trying to reconnect in 3 minutes."}, {601, "Trying to reconnect in 2 minutes."},
        {600, "Trying to reconnect in 60 seconds."}, {20, "Trying to reconnect in 2 seconds."},
        {19, "Trying to reconnect in 1 second."},    {10, "Trying to reconnect in 1 second."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Ticks);
        char Text[512];
        CLoginQueueWaitDialog::formatCountdown(Text, sizeof(Text), Case.Ticks);
        EXPECT_STREQ(Text, Case.Text);
    }
}
}  // namespace
