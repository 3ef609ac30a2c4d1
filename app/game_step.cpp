#include "app/game_step.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "app/control.h"
#include "app/export_data.h"
#include "app/help.h"
#include "app/input_routing.h"
#include "app/main_frame.h"
#include "app/main_window.h"
#include "app/npc_trade.h"
#include "app/screen_parts.h"
#include "app/tutorial_hints.h"
#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "chat/buddy_list.h"
#include "chat/ignore_list.h"
#include "chat/message_storage.h"
#include "chat/premium.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/stopwatch.h"
#include "foundation/text.h"
#include "graphics/sprite_cache.h"
#include "graphics/window.h"
#include "gui/component.h"
#include "net/client_messages.h"
#include "net/connection_events.h"
#include "net/connection_state.h"
#include "net/effect_handlers.h"
#include "net/game_handlers.h"
#include "net/host_data.h"
#include "net/keep_alive.h"
#include "net/player_socket.h"
#include "net/stored_error_reports.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/sleep.h"
#include "world/creature_walk.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
// What an action did besides acting: the words it took over, and whether the pass takes no further message.
enum : int { ACTED = 0, TOOK_DATA = 1, END_PASS = 2 };

constexpr int EXIT_QUESTION_EVENT = 506;
constexpr int LINK_COPY_EVENT = 33;
constexpr int EXPORT_QUESTION_EVENT = 409;
constexpr int SHUTDOWN_TEXT_SIZE = 200;

constexpr const char* EXPORT_EXPLANATION =
    "Use this option to export your VIP list and Automap\ninto a single file, which can then be processed by\nthe "
    "Olvek Migration Tool.\nPlease note that this process may take some time to\ncomplete. We strongly recommend you "
    "do not start it\nunless your character is safely located in a secure\narea such as a protection zone.Would you "
    "like to continue?";
constexpr const char* ACCOUNT_DATA_WARNING_TEXT =
    "Warning!\nNever give your account name or your password to anybody!\nBrenvik members will never ask you for your "
    "account data.\nPeople asking for your account data are trying to hack you!\n";
constexpr const char* LINK_COPY_WARNING_TEXT =
    "Warning!\nYou are about to copy a link. Keep in mind that unofficial\nwebsites may be used to hack your account! "
    "Continue?";
constexpr const char* SHUTDOWN_TEXT =
    "Olvek will shut down now and run an external patching program.\n\nWhen this program has finished, please "
    "restart Olvek and log in again.";
constexpr int UPDATE_NOT_SAVED_SIZE = PATH_LENGTH + 400;
constexpr const char* UPDATE_NOT_SAVED_TEXT =
    "The update of %s could not be saved in your user folder\n'%s':\n%s.\n\n%s,\nthen log in again: the update is "
    "sent once more.";

constexpr int FULLSCREEN_AWAITED_SLEEP_MILLISECONDS = 10;

int LastHandledMessageType = 0;

using TMessage = CMessageQueue::TMessageData;
using TAction = int (*)(TMessage& Message);

// While the display makes up its mind about a full screen, the pass waits as long as a frame would take instead.
void DrawFrameIfShown() {
    if (MainFrame == nullptr || !MainFrame->exists()) return;
    if (MainFrame->fullscreenAwaited()) {
        SleepMilliseconds(FULLSCREEN_AWAITED_SLEEP_MILLISECONDS);
        return;
    }
    DrawFrameWhenChanged();
}

// Without the layer that builds the message's window (a test of the layers below it), the message opens nothing
// and is only noted, so that the queue behind it never stalls.
int NoteUnbuilt(const TMessage& Message) {
    std::fprintf(stderr, "internal message %d: nothing here opens it\n", Message.Type);
    return ACTED;
}

TDialogRequest RequestFor(TMessage& Message) {
    TDialogRequest Request;
    Request.Message = &Message;
    GetControlPointerPosition(Request.PointerX, Request.PointerY);
    GetClientSize(Request.Width, Request.Height);
    return Request;
}

int Open(TDialogRequest& Request) {
    if (DialogHooks().CreateDialog == nullptr) return NoteUnbuilt(*Request.Message);
    SetModalWindow(DialogHooks().CreateDialog(Request));  // the control layer owns the window now
    // A factory that opens nothing has said why where it had to, and has taken nothing: the message frees what it
    // owns (a server dialog's record, say).
    return ModalWindow != nullptr ? TOOK_DATA : ACTED;
}

int OpenDialog(TMessage& Message) {
    TDialogRequest Request = RequestFor(Message);
    return Open(Request);
}

int OpenWorded(TMessage& Message, const char* Caption, const char* Text, int Event = 0) {
    TDialogRequest Request = RequestFor(Message);
    Request.Caption = Caption;
    Request.Text = Text;
    Request.Event = Event;
    return Open(Request);
}

int WaitCharacterList(TMessage& Message) {
    return OpenWorded(Message, "Connecting", "Your character list is being loaded. Please wait.");
}

int WaitGameWorld(TMessage& Message) {
    return OpenWorded(Message, "Connecting", "Connecting to the game world. Please wait.");
}

int ConnectionTrouble(TMessage& Message) { return ConnectionLostShown ? OpenDialog(Message) : ACTED; }

int ConfirmExit(TMessage& Message) {
    return OpenWorded(Message, "Warning", "Are you sure you want to leave Olvek?", EXIT_QUESTION_EVENT);
}

int LinkCopyWarning(TMessage& Message) {
    return OpenWorded(Message, "Link Copy Warning", LINK_COPY_WARNING_TEXT, LINK_COPY_EVENT);
}

int AccountDataWarning(TMessage& Message) {
    return OpenWorded(Message, "Account Data Warning", ACCOUNT_DATA_WARNING_TEXT);
}

int OpenPremiumPanel(TMessage&) {
    UpdatePremiumReminder(true);
    return ACTED;
}

// The reminder's button: for a free account the store button's highlight goes on for a moment or off again; a
// premium account closes the reminder.
int TogglePremiumHighlight(TMessage&) {
    if (PlayerPremium == 0)
        TPremiumManager::getInstance()->toggleHighlight();
    else
        UpdatePremiumReminder(false);
    return ACTED;
}

int MessageOfTheDay(TMessage& Message) {
    const std::string& Stored = GetMessageOfTheDay();
    return OpenWorded(Message, "Message of the Day", Stored.empty() ? "No current information." : Stored.c_str());
}

int ConfirmExport(TMessage& Message) {
    return OpenWorded(Message, "Export Data", EXPORT_EXPLANATION, EXPORT_QUESTION_EVENT);
}

int RunExport(TMessage&) {
    ExportData();
    return ACTED;
}

int ErrorReport(TMessage& Message) { return GetNumberOfErrorReports() > 0 ? OpenDialog(Message) : ACTED; }

// What a tutorial hint does is the hint rules' answer; only some hints open their dialog.
int TutorialHint(TMessage& Message) {
    const int Hint = static_cast<int>(Message.Data1.number());
    const TTutorialHintActions Actions = GetTutorialHintActions(Hint);
    if (Actions.RequestOutfit) {
        GetControlMessageQueue().clear();
        SendRequestOutfit();
    }
    if (Actions.OpenBattleList && MainWindow != nullptr) MainWindow->openBattleWindow();
    if (Actions.HighlightQuestLogButton) TutorialHintHooks().HighlightQuestLogButton();
    if (Actions.HighlightChaseButton) TutorialHintHooks().HighlightChaseButton();
    if (!Actions.ShowDialog) return ACTED;
    // The menu reads a seen hint again through its dialog; a hint without one has nothing there to read.
    MarkTutorialHintKnown(Hint);
    return OpenDialog(Message);
}

int StartUseWith(TMessage&) {
    SetActionState(ACTIONSTATE_USE_WITH);
    return ACTED;
}

int StartTradeWith(TMessage&) {
    SetActionState(ACTIONSTATE_TRADE_WITH);
    return ACTED;
}

int StartHelpLens(TMessage&) {
    SetActionState(ACTIONSTATE_HELP_LENS);
    SetHelpContext(0);
    return ACTED;
}

// The NPC answer's next part, when due; the pass ends as after a delivery. Until a part is due the message comes
// back on every pass, and a frame is drawn only for the part shown.
int DeliverStoredMessages(TMessage&) {
    if (TMessageStorage::getInstance()->tick()) RequestFrame();
    return END_PASS;
}

// The buddies are the exceptions of the VIP list.
int BuddyNameAdded(TMessage& Message) {
    AddToVIPList(Message.Data1.pointer<char>());
    return ACTED;
}
int BuddyNameRemoved(TMessage& Message) {
    RemoveFromVIPList(Message.Data1.pointer<char>());
    return ACTED;
}

// The bug report keeps copies of the map field and the console line; the records go at once.
int Reporting(TMessage& Message) {
    const std::unique_ptr<TFieldPosition> Field(Message.Data1.pointer<TFieldPosition>());
    const std::unique_ptr<TReportMessageData> Line(Message.Data2.pointer<TReportMessageData>());
    Message.Data1 = 0;
    Message.Data2 = 0;
    const std::string Speaker = Line != nullptr ? Line->Speaker : "", Text = Line != nullptr ? Line->Text : "";
    TDialogRequest Request = RequestFor(Message);
    if (Field != nullptr) {
        Request.FieldX = Field->X;
        Request.FieldY = Field->Y;
        Request.FieldZ = Field->Z;
    }
    Request.Text = Speaker.c_str();
    Request.SecondText = Text.c_str();
    return Open(Request);
}

// The rule-violation wizard opens at its first step, and a later step only right after the step before it.
int ReportRuleViolation(TMessage& Message) {
    if (Message.Data1.number() > 0 && LastHandledMessageType != REPORT_RULE_VIOLATION) return ACTED;
    return OpenDialog(Message);
}

int Nothing(TMessage&) { return ACTED; }

int ConnectLoginService(TMessage&) {
    RestartHostWalk();
    DrawFrameIfShown();
    ConnectLoginServer();
    return ACTED;
}

int ConnectGame(TMessage&) {
    DrawFrameIfShown();
    ConnectGameServer();
    // The server sends the character's list anew after the login; the entries of an earlier game would linger.
    GetBuddyList().clear();
    Preferences.SecureMode = true;
    ExpertPvPMode = 0;
    ShowExpertButtons = false;
    // An outfit request the last connection left unanswered must not hold back the next one.
    OutfitRequestPending = false;
    return ACTED;
}

int Relogin(TMessage&) {
    if (GetConnectionState() != OFFLINE) {
        RequestRelogin();
        return ACTED;
    }
    PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    PostControlMessage(WAIT_CHARACTER_LIST, 0, 0);
    return ACTED;
}

// The installs must wait for the login server to close its connection.
int WaitForOffline(TMessage&) {
    if (GetConnectionState() == OFFLINE) return ACTED;
    PostControlMessageFront(WAIT_FOR_OFFLINE, 0, 0);
    return END_PASS;
}

// An update that cannot be saved is dropped with its temporary file, and the player is back at the login with the
// reason: once there is room, the next login brings it again, without a restart.
int Install(unsigned FileType) {
    std::string Reason;
    int Error = 0;
    if (InstallTemporaryFile(FileType, &Reason, &Error)) return ACTED;
    RemoveFile(GetFilePath(FileType, true));
    const std::string Name = FileNameFromPath(GetFilePath(FileType, false));
    auto Text = std::make_unique<char[]>(UPDATE_NOT_SAVED_SIZE);
    FormatBounded(Text.get(), UPDATE_NOT_SAVED_SIZE, UPDATE_NOT_SAVED_TEXT, Name.c_str(), GetUserDirectory(),
                  Reason.c_str(), UpdateFailureAdvice(Error));
    GetControlMessageQueue().clear();
    PostControlMessage(MESSAGE_BOX, "Update not saved", Text.release());  // the message owns the text
    PostControlMessage(ENTER_GAME, 0, 0);
    return ACTED;
}

int InstallObjectTypeFile(TMessage&) { return Install(FILE_OBJECT_TYPES); }

int InstallSpriteFile(TMessage&) { return Install(FILE_SPRITES); }

int InstallPictureFile(TMessage&) { return Install(FILE_PICTURES); }

int LoadObjectTypes(TMessage&) {
    LoadObjectTypesForGame();
    return ACTED;
}

int LoadSpritesForGame(TMessage&) {
    ResetGraphicsCaches();
    SpritesLoadedForGame = true;
    return ACTED;
}

int LoadPictures(TMessage&) {
    ReloadPictures();
    return ACTED;
}

int ShutdownForPatch(TMessage&) {
    auto Text = std::make_unique<char[]>(SHUTDOWN_TEXT_SIZE);
    CopyBounded(Text.get(), SHUTDOWN_TEXT, SHUTDOWN_TEXT_SIZE);
    PostControlMessage(MESSAGE_BOX, "Updating", Text.release());  // the message owns the text
    PostControlMessage(START_PATCHER, 0, 0);
    return ACTED;
}

int StartPatcher(TMessage&) {
    if (MainFrame != nullptr) MainFrame->StartPatcher();
    return ACTED;
}

int Quit(TMessage&) {
    if (MainFrame != nullptr) MainFrame->Quit();
    return ACTED;
}

// Messages 56 to 62 open and select console tabs; without a console they open nothing.
int ActOnConsole(TMessage& Message) {
    CGUIComponent* Console = MainWindow != nullptr ? MainWindow->getConsole() : nullptr;
    if (Console == nullptr || ScreenPartHooks().ConsoleMessage == nullptr) return NoteUnbuilt(Message);
    ScreenPartHooks().ConsoleMessage(Console, Message);
    return TOOK_DATA;
}

// The merchant's trade window in the free column. Without the game screen there is no trade to open, feed or close:
// the screen went with the game (the trade window's own end, as the screen goes, posts NPC_TRADE_CLOSED after it),
// so the message is dropped quietly and what it carries is freed with it.
int NPCTrade(TMessage& Message) {
    if (MainWindow == nullptr || MainWindow->getFreeColumn() == nullptr) return ACTED;
    return HandleNPCTradeMessage(Message) ? TOOK_DATA : ACTED;
}

int OpenURL(TMessage& Message) {
    // The address is freed here, before anything could fail.
    const std::unique_ptr<char[]> Address(Message.Data1.pointer<char>());
    Message.Data1 = 0;
    if (Address && MainFrame != nullptr) MainFrame->OpenURL(Address.get());
    return TOOK_DATA;
}

// One row per internal message type, in type order; a null action opens the message's own dialog or menu.
constexpr TAction ACTIONS[LAST_MESSAGE_TYPE + 1] = {
    nullptr,                 // 0: no message
    nullptr,                 // MESSAGE_BOX
    nullptr,                 // FORMATTED_MESSAGE_BOX
    WaitCharacterList,       // WAIT_CHARACTER_LIST
    WaitGameWorld,           // WAIT_GAME_WORLD
    ConnectionTrouble,       // CONNECTION_TROUBLE
    nullptr,                 // LOGIN_WAIT
    ConfirmExit,             // CONFIRM_EXIT
    nullptr,                 // EXIT_CHOICE
    nullptr,                 // ENTER_GAME
    nullptr,                 // CHARACTER_LIST_WAIT
    nullptr,                 // SELECT_CHARACTER
    nullptr,                 // DEATH
    LinkCopyWarning,         // LINK_COPY_WARNING
    AccountDataWarning,      // ACCOUNT_DATA_WARNING
    nullptr,                 // MOVE_OBJECTS
    nullptr,                 // SHOW_TEXT
    nullptr,                 // EDIT_LIST
    nullptr,                 // SELECT_OUTFIT
    OpenPremiumPanel,        // OPEN_PREMIUM_PANEL
    TogglePremiumHighlight,  // PREMIUM_HIGHLIGHT
    Reporting,               // REPORTING
    nullptr,                 // NEW_CHANNEL
    nullptr,                 // CHANNEL_INVITE
    nullptr,                 // CHANNEL_EXCLUDE
    nullptr,                 // IGNORE_LIST
    nullptr,                 // ADD_BUDDY
    nullptr,                 // EDIT_BUDDY
    BuddyNameAdded,          // BUDDY_NAME_ADDED
    BuddyNameRemoved,        // BUDDY_NAME_REMOVED
    nullptr,                 // QUEST_LOG
    nullptr,                 // QUEST_LINE
    nullptr,                 // INFO
    nullptr,                 // NEW_MARK
    nullptr,                 // EDIT_MARK
    nullptr,                 // HELP
    nullptr,                 // TUTORIAL_HINTS
    nullptr,                 // OPTIONS
    nullptr,                 // GRAPHICS_OPTIONS
    nullptr,                 // ADVANCED_GRAPHICS_OPTIONS
    nullptr,                 // CONSOLE_OPTIONS
    nullptr,                 // HOTKEY_OPTIONS
    nullptr,                 // CLONE_HOTKEY_PRESET
    nullptr,                 // WARNING
    nullptr,                 // GENERAL_OPTIONS
    MessageOfTheDay,         // MESSAGE_OF_THE_DAY
    nullptr,                 // SURVEY_INVITATION
    ConfirmExport,           // CONFIRM_EXPORT
    RunExport,               // EXPORT_DATA
    nullptr,                 // EXPORT_SUCCESSFUL
    nullptr,                 // UPDATING
    ErrorReport,             // ERROR_REPORT
    StartUseWith,            // START_USE_WITH
    StartTradeWith,          // START_TRADE_WITH
    StartHelpLens,           // START_HELP_LENS
    DeliverStoredMessages,   // DELIVER_STORED_MESSAGES
    ActOnConsole,            // OPEN_PRIVATE_CONVERSATION
    ActOnConsole,            // OPEN_CHANNEL
    ActOnConsole,            // OPEN_OWN_CHANNEL
    ActOnConsole,            // OPEN_NPC_CHANNEL
    ActOnConsole,            // SHOW_NPC_CHANNEL
    ActOnConsole,            // SELECT_DEFAULT_TAB
    ActOnConsole,            // SELECT_SERVER_MESSAGES_TAB
    nullptr,                 // EDIT_GUILD_MESSAGE
    NPCTrade,                // NPC_OFFER
    NPCTrade,                // PLAYER_GOODS
    NPCTrade,                // REFRESH_NPC_TRADE
    NPCTrade,                // CLOSE_NPC_TRADE
    NPCTrade,                // NPC_TRADE_CLOSED
    TutorialHint,            // TUTORIAL_HINT
    ReportRuleViolation,     // REPORT_RULE_VIOLATION
    nullptr,                 // MARKET_OFFERS
    nullptr,                 // MY_OFFERS
    nullptr,                 // SERVER_MODAL_DIALOG
    Nothing,                 // SERVER_MODAL_DIALOG_END
    nullptr,                 // STORE
    nullptr,                 // TOKEN_REQUEST
    nullptr,                 // INSTALL
    nullptr,                 // PLEASE_WAIT
    nullptr,                 // OBJECT_CONTEXT_MENU
    nullptr,                 // ATTACK_CONTEXT_MENU
    nullptr,                 // BUDDYLIST_CONTEXT_MENU
    nullptr,                 // CONSOLE_CONTEXT_MENU
    nullptr,                 // CONSOLE_TAB_CONTEXT_MENU
    nullptr,                 // EDIT_CONTEXT_MENU
    nullptr,                 // AUTOMAP_CONTEXT_MENU
    nullptr,                 // SKILLS_CONTEXT_MENU
    nullptr,                 // WARES_LIST_CONTEXT_MENU
    ConnectLoginService,     // CONNECT_LOGIN_SERVICE
    ConnectGame,             // CONNECT_GAME_SERVER
    Relogin,                 // RELOGIN
    WaitForOffline,          // WAIT_FOR_OFFLINE
    InstallObjectTypeFile,   // INSTALL_OBJECT_TYPE_FILE
    InstallSpriteFile,       // INSTALL_SPRITE_FILE
    InstallPictureFile,      // INSTALL_PICTURE_FILE
    LoadObjectTypes,         // LOAD_OBJECT_TYPES
    LoadSpritesForGame,      // LOAD_SPRITES
    LoadPictures,            // LOAD_PICTURES
    ShutdownForPatch,        // SHUTDOWN_FOR_PATCH
    StartPatcher,            // START_PATCHER
    Quit,                    // QUIT
    OpenURL,                 // OPEN_URL
};

std::string WindowsText() {
    char Text[64];
    FormatBounded(Text, sizeof(Text), "MaW: %" PRIXPTR " MoW: %" PRIXPTR, reinterpret_cast<std::uintptr_t>(MainWindow),
                  reinterpret_cast<std::uintptr_t>(ModalWindow.get()));
    return Text;
}

// Runs one part of the pass; what fails in it is wrapped with the windows' addresses (and the message's type).
template <typename F>
auto Wrapped(F&& Part, const std::string& Prefix, const std::string& Suffix) try {
    return Part();
} catch (PROGRAM_ERROR) {
    throw;
} catch (const TMyException& Failure) {
    throw TMyException(__FILE__, __LINE__, Prefix + WindowsText() + Suffix, OLVEK_PAIRS(), Failure);
} catch (const std::exception& Failure) {
    throw TMyException(__FILE__, __LINE__, Prefix + WindowsText() + Suffix, OLVEK_PAIRS(), std::string(Failure.what()));
}

template <typename F>
void RunPassPart(F&& Part) {
    Wrapped(Part, "exception occurred (", " )");
}

int ActOn(TMessage& Message) {
    const std::string Prefix = "exception occurred (MessageType: " + std::to_string(Message.Type) + " ";
    return Wrapped(
        [&Message] {
            const int Type = Message.Type;
            if (!In(Type, 1, LAST_MESSAGE_TYPE)) THROW_ERROR("unknown message type", "", Type);
            const TAction Action = ACTIONS[Message.Type];
            return Action != nullptr ? Action(Message) : OpenDialog(Message);
        },
        Prefix, ")");
}

// A dialog ends itself by setting the action state back to none; it is deleted here, never inside its own event.
void DropFinishedModalWindow() {
    if (ModalWindow == nullptr || GetActionState() != ACTIONSTATE_NONE) return;
    CloseModalWindow();
    SetActionState(ACTIONSTATE_NONE);
    DrawFrameIfShown();
}

void RepeatHeldArrowKey() {
    CStopwatch& Stopwatch = GetKeyRepeatStopwatch();
    if (!Stopwatch.isRunning()) Stopwatch.start();
    const int HeldKey = GetHeldKey();
    if (HeldKey == 0 || Stopwatch.getElapsedTime() <= KEY_REPEAT_MILLISECONDS) return;
    if (!In(HeldKey, KEY_UP, KEY_DOWN)) return;
    RequestFrame();
    HandleKey(HeldKey);
    Stopwatch.start();
}

// A dialog opens centred in the main window; a context menu has placed itself at the pointer.
void TakeOverNewModalWindow(int Type) {
    if (Type < OBJECT_CONTEXT_MENU) {
        int Width = 0, Height = 0;
        GetClientSize(Width, Height);
        CentreModalWindow(Width, Height);
        SetActionState(ACTIONSTATE_DIALOG);
    } else {
        SetActionState(ACTIONSTATE_CONTEXT_MENU);
    }
}

// While a component of the main window holds the mouse (a drag), nothing is taken from the queue.
bool MainWindowHoldsMouse() { return MainWindow != nullptr && MainWindow->getCapture() != nullptr; }

void WorkOffMessages() {
    CMessageQueue& Queue = GetControlMessageQueue();
    // The waiting NPC answer asks for its frame itself.
    if (Queue.has([](const TMessage& Message) { return Message.Type != DELIVER_STORED_MESSAGES; })) RequestFrame();
    while (!MainWindowHoldsMouse() && ModalWindow == nullptr && Queue.size() > 0) {
        TMessage Message = Queue.pop();
        // A message whose action fails is not freed: the error ends the program.
        const int Result = ActOn(Message);
        LastHandledMessageType = Message.Type;
        if ((Result & TOOK_DATA) != 0) Message.releaseData();
        Message.freeData();
        if ((Result & END_PASS) != 0) break;
        if (ModalWindow != nullptr) TakeOverNewModalWindow(Message.Type);
    }
}

void AdvanceWalks() {
    if (GetConnectionState() != GAME_RUNNING) return;
    if (UpdateCreatures()) SendGoPath();
}
}  // namespace

TDialogHooks& DialogHooks() {
    static TDialogHooks Hooks;
    return Hooks;
}

int GetLastHandledMessageType() { return LastHandledMessageType; }

void ProcessControlMessages() {
    RunPassPart(DeleteRetiredWindows);
    RunPassPart(DropFinishedModalWindow);
    RunPassPart(RepeatHeldArrowKey);
    WorkOffMessages();
    RunPassPart(AdvanceWalks);
    RunPassPart(DrawFrameIfShown);
}

void RequestLinkCopyWarning() {
    SetActionState(ACTIONSTATE_NONE);
    PostControlMessage(LINK_COPY_WARNING, 0, 0);
}
