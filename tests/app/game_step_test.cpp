/*
 * Drives ProcessControlMessages through the control message queue: a test posts messages, runs one
 * or more passes, then looks at the dialogs asked for, the messages still queued, ModalWindow and
 * the action state. The fixture puts a factory into DialogHooks that notes each request in
 * Requests and returns a small dialog of known place and size. Queue, modal window, action state
 * and connection state are global, so the fixture resets them before and after each test. Setting
 * the action state to ACTIONSTATE_NONE closes a dialog, but ModalWindow is cleared only by the
 * next pass.
 */
#include "app/game_step.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "chat/buddy_list.h"
#include "tests/support/startup/shell_driver.h"
#include "foundation/paths.h"
#include "graphics/window.h"
#include "gui/component.h"
#include "gui/skin.h"
#include "gui/layout.h"
#include "net/connection_events.h"
#include "net/connection_state.h"
#include "tests/support/support.h"

namespace {
// Caption and text are held as strings of their own, so a test can compare them after the pass
// that made the request has ended.
struct TRequested {
    int Type = 0;
    std::string Caption;
    std::string Text;
    int Event = 0;
};

// At namespace scope because the factories are captureless and have no other place to report to; a
// test that checks several cases clears it between them.
std::vector<TRequested> Requests;

class TTestDialog : public CGUIElement {
public:
    TTestDialog() {
        // The centring test relies on these numbers: 7, 9 shows a dialog the step did not move,
        // and 100 by 50 gives the halves 50 and 25 it subtracts.
        setOffset(7, 9);
        setSize(100, 50);
    }
};

CGUIComponent* CreateTestDialog(TDialogRequest& Request) {
    // Null captions and texts are noted as empty strings, since a std::string must not be built
    // from a null pointer.
    Requests.push_back({Request.Message->Type, Request.Caption ? Request.Caption : "", Request.Text ? Request.Text : "",
                        Request.Event});
    return new TTestDialog;  // the caller takes ownership
}

// Reads the types by turning the queue once round: each message is popped from the front and
// posted again at the back. The size is the same after each round, and after size() rounds the
// order is the old one: A, B becomes B, A and then A, B.
std::vector<int> PeekQueuedTypes() {
    std::vector<int> Types;
    CMessageQueue& Queue = GetControlMessageQueue();
    for (int Index = 0; Index < Queue.size(); ++Index) {
        Types.push_back(Queue.peek().Type);
        auto Message = Queue.pop();
        Queue.post(Message.Type, Message.Data1, Message.Data2);
    }
    return Types;
}

class TAppGameStep : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLayerHooks();
        // Set after InstallLayerHooks, so that the recording factory is the one in place whatever
        // that call installs.
        DialogHooks().CreateDialog = CreateTestDialog;
        Requests.clear();
        GetControlMessageQueue().clear();
        ModalWindow.reset();
        SetActionState(ACTIONSTATE_NONE);
        SetConnectionState(OFFLINE);
    }
    void TearDown() override {
        DialogHooks() = TDialogHooks();
        GetControlMessageQueue().clear();
        ModalWindow.reset();
        SetActionState(ACTIONSTATE_NONE);
        SetConnectionState(OFFLINE);
        // The relogin test ends with this flag set, and it would carry over into the next test.
        ReloginPending = false;
    }

    // The open dialog closes itself, as its buttons do.
    static void CloseDialog() { SetActionState(ACTIONSTATE_NONE); }
};
}  // namespace

TEST_F(TAppGameStep, OneDialogPerPassAndNoneWhileOneIsOpen) {
    // Of the three messages the first pass takes one and leaves 2; the second finds the dialog
    // open and takes none; the pass after the close takes one more and leaves 1.
    for (int Count = 0; Count < 3; ++Count) PostControlMessage(MESSAGE_BOX, "Caption", 0);
    ProcessControlMessages();
    ASSERT_NE(ModalWindow, nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_EQ(GetControlMessageQueue().size(), 2);
    ProcessControlMessages();
    EXPECT_EQ(Requests.size(), 1u);
    EXPECT_EQ(GetControlMessageQueue().size(), 2);

    CloseDialog();
    // One pass both clears away the closed dialog and opens the next one.
    ProcessControlMessages();
    EXPECT_EQ(Requests.size(), 2u);
    EXPECT_NE(ModalWindow, nullptr);
    EXPECT_EQ(GetControlMessageQueue().size(), 1);
}

TEST_F(TAppGameStep, TheStepWordsItsOwnQuestionsAndNotices) {
    // The messages are posted with zero data, so the expected captions, texts and events can only
    // come from the step itself.
    struct {
        int Type;
        TRequested Expected;
    } Cases[] = {
        {WAIT_CHARACTER_LIST,
         {WAIT_CHARACTER_LIST, "Connecting", "Your character list is being loaded. Please wait.", 0}},
        {WAIT_GAME_WORLD, {WAIT_GAME_WORLD, "Connecting", "Connecting to the game world. Please wait.", 0}},
        {CONFIRM_EXIT, {CONFIRM_EXIT, "Warning", "Are you sure you want to leave Olvek?", 506}},
        {MESSAGE_OF_THE_DAY, {MESSAGE_OF_THE_DAY, "Message of the Day", "No current information.", 0}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Type);
        Requests.clear();
        PostControlMessage(Case.Type, 0, 0);
        ProcessControlMessages();
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_EQ(Requests[0].Type, Case.Expected.Type);
        EXPECT_EQ(Requests[0].Caption, Case.Expected.Caption);
        EXPECT_EQ(Requests[0].Text, Case.Expected.Text);
        EXPECT_EQ(Requests[0].Event, Case.Expected.Event);
        // Without the close and the extra pass the next case's message would stay queued behind
        // this dialog.
        CloseDialog();
        ProcessControlMessages();
        EXPECT_EQ(ModalWindow, nullptr);
    }
    Requests.clear();
    // Both are posted at once but open in separate passes, so Requests[0] is the link warning and
    // Requests[1] the export question.
    PostControlMessage(LINK_COPY_WARNING, 0, 0);
    PostControlMessage(CONFIRM_EXPORT, 0, 0);
    ProcessControlMessages();
    CloseDialog();
    ProcessControlMessages();
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].Event, 33);
    EXPECT_EQ(Requests[1].Caption, "Export Data");
    EXPECT_NE(Requests[1].Text.find("protection zone.Would you like to continue?"), std::string::npos);
    EXPECT_EQ(Requests[1].Event, 409);
}

TEST_F(TAppGameStep, DialogsAreCentredAndContextMenusStayAtThePointer) {
    // The expected corner is half the client size less half the dialog's: in a client area of 800
    // by 600 the dialog would stand at 350, 275.
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    PostControlMessage(PLEASE_WAIT, 0, 0);
    ProcessControlMessages();
    ASSERT_NE(ModalWindow, nullptr);
    // A dialog larger than the window (none stands here) starts at its edge.
    EXPECT_EQ(ModalWindow->getRect().x, std::max(Width / 2 - 50, 0));
    EXPECT_EQ(ModalWindow->getRect().y, std::max(Height / 2 - 25, 0));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    CloseDialog();

    PostControlMessage(CONSOLE_CONTEXT_MENU, 3, 0);
    ProcessControlMessages();
    ASSERT_NE(ModalWindow, nullptr);
    // 7 and 9 are the offset the dialog gave itself: a context menu is placed by whoever creates
    // it, and the step must not centre it.
    EXPECT_EQ(ModalWindow->getRect().x, 7);
    EXPECT_EQ(ModalWindow->getRect().y, 9);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_CONTEXT_MENU);
}

TEST_F(TAppGameStep, MessagesBehindAWaitForOfflineWaitForTheConnectionToEnd) {
    PostControlMessage(WAIT_FOR_OFFLINE, 0, 0);
    PostControlMessage(MESSAGE_BOX, "Caption", 0);
    SetConnectionState(CONNECTED_ADMIN);
    // Two passes, to show that the wait is neither used up nor moved behind the box while the
    // connection lasts.
    ProcessControlMessages();
    ProcessControlMessages();
    EXPECT_TRUE(Requests.empty());
    EXPECT_EQ(PeekQueuedTypes(), (std::vector<int>{WAIT_FOR_OFFLINE, MESSAGE_BOX}));
    SetConnectionState(OFFLINE);
    // Once offline, a single pass takes the wait and goes on to the box; the one request shows
    // that the wait opens no dialog itself.
    ProcessControlMessages();
    EXPECT_EQ(Requests.size(), 1u);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
}

TEST_F(TAppGameStep, NothingIsTakenWhileAWindowHoldsTheMouse) {
    InitSkins();
    InitGUILayout();
    CMainWindow Window(800, 600);
    MainWindow = &Window;
    auto* Holder = new TTestDialog;
    Window.appendChild(Holder);  // the window owns it
    Holder->setCapture(Holder);  // a drag in progress
    PostControlMessage(MESSAGE_BOX, "Caption", 0);
    ProcessControlMessages();
    EXPECT_TRUE(Requests.empty());
    // The message stayed in the queue during the capture, so it needs no second post to be handled
    // now.
    Holder->releaseCapture(Holder);
    ProcessControlMessages();
    EXPECT_EQ(Requests.size(), 1u);
    // Window is a local object, so the global pointer must let go of it before the test returns.
    MainWindow = nullptr;
    Skins.reset();
}

TEST_F(TAppGameStep, WithoutAFactoryTheQueueNeverStalls) {
    // Default hooks hold no factory. As no dialog opens to end the pass, all three messages are
    // taken in one go.
    DialogHooks() = TDialogHooks();
    PostControlMessage(MESSAGE_BOX, "Caption", 0);
    PostControlMessage(DEATH, 0, 0);
    PostControlMessage(OBJECT_CONTEXT_MENU, 0, 0);
    ProcessControlMessages();
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetLastHandledMessageType(), OBJECT_CONTEXT_MENU);
}

// A dialog the factory does not open yet leaves its record with the message, which frees it (the leak checker of
// the sanitizer build sees the record otherwise).
TEST_F(TAppGameStep, ARecordNoDialogTookIsFreedWithItsMessage) {
    DialogHooks().CreateDialog = [](TDialogRequest& Request) -> CGUIComponent* {
        Requests.push_back({Request.Message->Type, "", "", 0});
        return nullptr;
    };
    auto Record = std::make_unique<TServerDialogRecord>();
    Record->Buttons.emplace_back("Go", 1);
    PostControlMessage(SERVER_MODAL_DIALOG, Record.release(), 0);  // the message owns the record
    // Also taken in the same pass, but without a request of its own: Requests holds just the one
    // for SERVER_MODAL_DIALOG.
    PostControlMessage(SERVER_MODAL_DIALOG_END, 0, 0);
    ProcessControlMessages();
    EXPECT_EQ(Requests.size(), 1u);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    EXPECT_EQ(ModalWindow, nullptr);
}

TEST_F(TAppGameStep, AnUnknownTypeFailsNamingTheMessageAndTheWindows) {
    // One past the last known type. The expected texts fix that number at 102, so a type added at
    // the end of the range changes both of them.
    PostControlMessage(LAST_MESSAGE_TYPE + 1, 0, 0);
    const std::string Failure = FailureMessage([] { ProcessControlMessages(); });
    EXPECT_THAT(Failure, ::testing::HasSubstr("exception occurred (MessageType: 102 MaW: 0 MoW: 0)"));
    EXPECT_THAT(Failure, ::testing::HasSubstr("unknown message type (Type = 102)"));
}

TEST_F(TAppGameStep, TheRuleViolationWizardGoesOnOnlyFromItsOwnStep) {
    // Step 2 opens only if the message handled before it was the wizard's own; step 0 starts the
    // wizard after any other message too.
    struct {
        int Before;
        int Step;
        bool Opens;
    } Cases[] = {{MESSAGE_BOX, 2, false}, {REPORT_RULE_VIOLATION, 2, true}, {MESSAGE_BOX, 0, true}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Before);
        // Without factory the message before is handled and leaves no window.
        DialogHooks() = TDialogHooks();
        PostControlMessage(Case.Before, Case.Before == MESSAGE_BOX ? "Caption" : 0, 0);
        ProcessControlMessages();
        DialogHooks().CreateDialog = CreateTestDialog;
        Requests.clear();
        PostControlMessage(REPORT_RULE_VIOLATION, Case.Step, 0);
        ProcessControlMessages();
        EXPECT_EQ(Requests.size(), Case.Opens ? 1u : 0u);
        CloseDialog();
        ProcessControlMessages();
    }
}

// No patcher runs on this system: an update that cannot be installed is dropped, and the login opens after the box.
TEST_F(TAppGameStep, AFailedInstallDropsTheUpdateAndOpensTheLoginAfterTheBox) {
    // Below, Olvek.spr becomes a folder with another one inside; a file cannot take the place of a
    // folder that is not empty, so the install has to fail.
    TTemporaryFolder Folder;
    InitPaths(Folder.path());
    // A sprite file in use that cannot be replaced: the user's copy, which an update replaces.
    std::filesystem::create_directories(std::string(GetUserFilePath("Olvek.spr")) + "/inside");
    std::string Unused;
    ASSERT_TRUE(MakeTemporaryFolder(Unused)) << Unused;  // as the update's transfer made it
    std::ofstream(GetFilePath(FILE_SPRITES, true)) << "new sprites";
    PostControlMessage(INSTALL_SPRITE_FILE, 0, 0);
    PostControlMessage(LOAD_SPRITES, 0, 0);
    ProcessControlMessages();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Type, MESSAGE_BOX);
    // LOAD_SPRITES is gone from the queue, and ENTER_GAME waits there until the box is closed.
    EXPECT_EQ(PeekQueuedTypes(), (std::vector<int>{ENTER_GAME}));
    EXPECT_FALSE(FileExists(GetFilePath(FILE_SPRITES, true)));
}

// A new game starts without the buddies of the last one; the way the list is sorted and shown stays.
TEST_F(TAppGameStep, ConnectingToTheGameServerEmptiesTheBuddyList) {
    TBuddyManager& Buddies = GetBuddyList();
    TBuddyData& Anna = Buddies.getOrAddBuddy(77);
    Buddies.setName(Anna, "Anna");
    Buddies.setState(Anna, BUDDYSTATE_ONLINE, false);
    Buddies.sort(BUDDY_SORT_BY_NAME);
    Buddies.setHideOffline(true);
    PostControlMessage(CONNECT_GAME_SERVER, 0, 0);
    ProcessControlMessages();
    EXPECT_FALSE(Buddies.isBuddy(77));
    EXPECT_EQ(Buddies.getNumberOfShownBuddies(), 0);
    EXPECT_EQ(Buddies.getSortMethod(2), BUDDY_SORT_BY_NAME);
    EXPECT_TRUE(Buddies.hidesOffline());
    // The buddy list is global and the fixture does not reset it. Sorting by status last makes
    // that the leading method again; the removal matters only if the check above failed.
    Buddies.setHideOffline(false);
    Buddies.removeBuddy(77);
    for (const int Method : {BUDDY_SORT_BY_TYPE, BUDDY_SORT_BY_NAME, BUDDY_SORT_BY_STATUS}) Buddies.sort(Method);
}

TEST_F(TAppGameStep, AReloginWhileConnectedWaitsForTheClose) {
    SetConnectionState(GAME_RUNNING);
    PostControlMessage(RELOGIN, 0, 0);
    ProcessControlMessages();
    // The message itself is used up; only this flag remembers the relogin until the connection has
    // closed.
    EXPECT_TRUE(ReloginPending);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
}

// Without the game screen the merchant's messages open no dialog, say nothing and free what they carry (the
// sanitizer build sees a leak otherwise).
TEST_F(TAppGameStep, MerchantTradeMessagesOpenNoDialogAndFreeTheirRecords) {
    // The 2 is the number of wares in the array and must match it.
    PostControlMessage(NPC_OFFER, 2, new TNPCTradeWare[2]);
    PostControlMessage(PLAYER_GOODS, new TPlayerGoodsSummary, new TNPCTradeGood[1]);
    PostControlMessage(REFRESH_NPC_TRADE, 0, 0);
    PostControlMessage(CLOSE_NPC_TRADE, 0, 0);
    PostControlMessage(NPC_TRADE_CLOSED, 0, 0);
    // Started after the posts, so only what the step itself prints is caught; GetCapturedStderr
    // ends the capture.
    testing::internal::CaptureStderr();
    ProcessControlMessages();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    EXPECT_TRUE(Requests.empty());
    EXPECT_EQ(ModalWindow, nullptr);
}
