/*
 * Switches the program's root window between the title screen and the game screen, lays out the
 * parts of the one that stands, and routes keys and events to them. setGameMode is the hinge: it
 * stores the open panels, deletes the old children, builds the new ones and ends in setSize, which
 * leads to doLayout. Keys reach handleKey and go to a walk step, a turn or the console, while
 * shortcuts and buttons arrive as event numbers in handleEvent. The list of open panels in the
 * preferences links one game screen to the next: saveContentWindows writes it and buildGameScreen
 * reads it. Calls to the frame window go through callbacks, which CreateMainWindow must install
 * before the first of them is made.
 */
#include "app/main_window.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/clipboard_copy.h"
#include "app/fixed_column_hooks.h"
#include "app/game_screen.h"
#include "app/main_frame.h"
#include "app/screen_parts.h"
#include "app/separator_bar.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "app/title_window.h"
#include "app/window_title.h"
#include "chat/premium.h"
#include "chat/status_line.h"
#include "foundation/error.h"
#include "gui/content_window.h"
#include "gui/dialog_window.h"
#include "gui/frame_window.h"
#include "gui/key_shortcut.h"
#include "gui/layout.h"
#include "net/connection_state.h"
#include "net/game_login.h"
#include "net/keep_alive.h"
#include "net/player_socket.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "world/container_view.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/player.h"
#include "world/player_walk.h"

CMainWindow* MainWindow = nullptr;
int MainWindowWidth = 0;
int MainWindowHeight = 0;

namespace {
// The event numbers handleEvent understands. EVENT_TRADE_CHANGED is the exception:
// updateTradeWindow sends it to the trade window's body, which has to know it by the same number,
// and handleEvent has no case for it.
enum : int {
    EVENT_CANCEL = 2,
    EVENT_EXIT = 7,
    EVENT_OPEN_OPTIONS = 8,
    EVENT_TOGGLE_SKILLS = 14,
    EVENT_TOGGLE_BATTLE = 15,
    EVENT_TRADE_CHANGED = 21,
    EVENT_TOGGLE_VIP = 22,
    EVENT_MINIMIZE_INVENTORY = 23,
    EVENT_MAXIMIZE_INVENTORY = 24,
    EVENT_ABORT_CONNECTION = 29,
    EVENT_STOP = 32,
    EVENT_COPY_LINK = 33,
    EVENT_OPEN_QUEST_LOG = 39,
    EVENT_OPEN_PREMIUM_PANEL = 44,
    EVENT_CONFIRM_EXPORT = 409,
    EVENT_TOGGLE_FULLSCREEN = 504,
    EVENT_BUG_REPORT = 505,
    EVENT_LOGOUT = 506,
    EVENT_LEAVE_GAME = 507,
    EVENT_SELECT_CHARACTER = 509,
    EVENT_DEATH_OK = 510,
    EVENT_TOGGLE_UNJUST_POINTS = 603,
    EVENT_HELP = 701,
    EVENT_HELP_LENS = 702,
};

constexpr int CHARACTER_LIST_WAIT_VALUE = 20;
constexpr int MAIN_CHARACTER_LIST_SECONDS = 300;
// The same 600 x 500 that app/main_frame.h sets as the smallest client area; the two pairs have to
// change together.
constexpr int MINIMUM_FULLSCREEN_WIDTH = 600;
constexpr int MINIMUM_FULLSCREEN_HEIGHT = 500;

// Key is the modifier bits plus the key code: 0x44C is 0x400 for Ctrl plus 0x4C, the letter L.
// 0x1B is Escape without a modifier.
struct TShortcut {
    int Key;
    int Event;
};

// Ctrl+F and Alt+Enter, in both modes for the whole run.
constexpr TShortcut FULLSCREEN_SHORTCUTS[] = {{0x446, EVENT_TOGGLE_FULLSCREEN}, {0x80D, EVENT_TOGGLE_FULLSCREEN}};
// Only while the game screen stands; the two with event 506 are Ctrl+L and Ctrl+Q.
constexpr TShortcut GAME_SHORTCUTS[] = {
    {0x44C, EVENT_LOGOUT},        {0x451, EVENT_LOGOUT},        {0x447, EVENT_SELECT_CHARACTER},
    {0x453, EVENT_TOGGLE_SKILLS}, {0x442, EVENT_TOGGLE_BATTLE}, {0x450, EVENT_TOGGLE_VIP},
    {0x45A, EVENT_BUG_REPORT},    {0x448, EVENT_HELP_LENS},     {0x1B, EVENT_STOP},
};

// dx and dy are one step in map tiles, with y growing to the south: KEY_UP has dy -1. Diagonal is
// handed on to StartAutoWalk and has to agree with dx and dy both being set.
struct TWalkKey {
    int Key;
    int dx, dy;
    bool Diagonal;
};

constexpr TWalkKey WALK_KEYS[] = {
    {KEY_UP, 0, -1, false},      {KEY_LEFT, -1, 0, false},   {KEY_RIGHT, 1, 0, false},     {KEY_DOWN, 0, 1, false},
    {KEY_KEYPAD_1, -1, 1, true}, {KEY_KEYPAD_3, 1, 1, true}, {KEY_KEYPAD_7, -1, -1, true}, {KEY_KEYPAD_9, 1, -1, true},
};

struct TTurnKey {
    int Key;
    void (*Send)();
};

// A turn differs from a walk by the Ctrl bit alone. Keys are compared whole, so Ctrl with an arrow
// does not match the plain arrow in WALK_KEYS.
constexpr TTurnKey TURN_KEYS[] = {{KEY_CTRL | KEY_UP, SendTurnNorth},
                                  {KEY_CTRL | KEY_LEFT, SendTurnWest},
                                  {KEY_CTRL | KEY_RIGHT, SendTurnEast},
                                  {KEY_CTRL | KEY_DOWN, SendTurnSouth}};

// Fixed-column kinds added when the stored list did not name them, each at the top.
constexpr int MISSING_FIXED_ORDER[] = {BUTTON_WINDOW, INVENTORY_WINDOW, STATUS_WINDOW, AUTOMAP_WINDOW};
// Free-column kinds that a new game screen opens again.
constexpr int RESTORED_FREE_WINDOWS[] = {SKILLS_WINDOW, BATTLE_WINDOW, VIP_WINDOW, UNJUST_POINTS_WINDOW};

// What passes here becomes an index into Present in buildFixedColumn, so only identifiers from 0
// to BUTTON_WINDOW may pass. The identifiers come from the stored list and can be anything.
bool IsFixedKind(int Identifier) { return In(Identifier, INVENTORY_WINDOW, BUTTON_WINDOW); }
// Both inventories count as the one inventory kind.
int FixedKind(int Identifier) { return Identifier == SMALL_INVENTORY_WINDOW ? INVENTORY_WINDOW : Identifier; }

int SidebarWidth() { return SkinProperties.ContentWindowWidth; }
int SeparatorHeight() { return SkinProperties.MainWindow.SeparatorHeight; }

// Also runs when none of these shortcuts is registered, as when the constructor builds the first
// title screen, so removing an unknown key has to be harmless.
void RemoveGameShortcuts() {
    for (const TShortcut& Shortcut : GAME_SHORTCUTS) RemoveKeyShortcut(Shortcut.Key);
}
}  // namespace

// The static is made at the first call with all pointers null, so callbacks can be installed at
// any time before the first use, whatever the order of start-up.
TFrameCallbacks& FrameCallbacks() {
    static TFrameCallbacks Callbacks;
    return Callbacks;
}

void FrameQuit() try {
    CHECK(FrameCallbacks().Quit != nullptr);
    FrameCallbacks().Quit();
}
PASS_ON()

void FrameSetViewMode(int Mode) try {
    CHECK(FrameCallbacks().SetViewMode != nullptr);
    FrameCallbacks().SetViewMode(Mode);
}
PASS_ON(Mode)

void FrameOpenURL(const std::string& Address) try {
    CHECK(FrameCallbacks().OpenURL != nullptr);
    FrameCallbacks().OpenURL(Address);
}
PASS_ON()

CMainWindow::CMainWindow(int _Width, int _Height) {
    try {
        // The base class's setSize only, so that Width and Height hold the client size before
        // setGameMode builds the title screen and passes them to this class's own setSize.
        CGUIComponent::setSize(_Width, _Height);
        setGameMode(false);
        GameScreenEntered = false;
        for (const TShortcut& Shortcut : FULLSCREEN_SHORTCUTS) AddKeyShortcut(Shortcut.Key, this, Shortcut.Event);
    }
    PASS_ON(_Width, _Height)
}

CMainWindow::~CMainWindow() {
    try {
        saveContentWindows();
    } catch (...) {
        // Nothing may leave a destructor; the list stays as it was stored last.
    }
    // The shortcuts were registered with this window as their target; left in place they would
    // send events to a deleted object.
    for (const TShortcut& Shortcut : FULLSCREEN_SHORTCUTS) RemoveKeyShortcut(Shortcut.Key);
    RemoveGameShortcuts();
}

// deleteChild also frees what a child holds, such as the fixed column inside FrameWindow. The
// pointers below own nothing and would dangle, and much of this class tests them for null to tell
// which screen stands.
void CMainWindow::deleteAllChildren() {
    while (FirstChild != nullptr) deleteChild(FirstChild);
    MapFrame = nullptr;
    FrameWindow = nullptr;
    DialogWindow = nullptr;
    FixedDialogWindow = nullptr;
    ConsoleWindow = nullptr;
    SeparatorBar = nullptr;
    TitleWindow = nullptr;
}

void CMainWindow::setGameMode(bool _GameMode) try {
    // Has to come first: it needs the old GameMode and the old children. Going from one game
    // screen to another, buildGameScreen then reads back the list stored here; coming from the
    // title screen it stores nothing and the earlier list stays.
    saveContentWindows();
    deleteAllChildren();
    GameMode = _GameMode;
    if (GameMode) {
        buildGameScreen();
    } else {
        TitleWindow = new CTitleWindow();
        addChild(TitleWindow);
        RemoveGameShortcuts();
    }
    // Lays out the new children at the unchanged size. GameMode has to be set by now, since
    // setSize chooses the layout by it.
    setSize(Width, Height);
    activateConsoleInput(true);
}
PASS_ON(_GameMode)

void CMainWindow::buildGameScreen() {
    // Each part stays in a unique_ptr until addChild takes it, so an exception while a later part
    // is being made does not leak the earlier ones.
    auto NewMapFrame = std::unique_ptr<CGUIComposite>(CreateMapFrame());
    auto NewSeparator = std::make_unique<CSeparatorBar>();
    auto NewConsole = std::unique_ptr<CGUIComposite>(CreateConsoleWindow());
    auto NewFixed = std::make_unique<CDialogWindow>();
    auto NewFree = std::make_unique<CDialogWindow>();
    // buildFixedColumn adds its windows through this pointer, so it is set first. It stays valid
    // when the frame window takes over ownership on the lines below.
    FixedDialogWindow = NewFixed.get();
    buildFixedColumn();
    auto NewFrame = std::make_unique<CGUIFrameWindow>(std::move(NewFixed));
    MapFrame = NewMapFrame.get();
    SeparatorBar = NewSeparator.get();
    ConsoleWindow = NewConsole.get();
    FrameWindow = NewFrame.get();
    DialogWindow = NewFree.get();
    addChild(NewMapFrame.release());
    addChild(NewSeparator.release());
    addChild(NewConsole.release());
    addChild(NewFrame.release());
    addChild(NewFree.release());

    const int W = Width, H = Height;
    // The preferred console height holds only while the map keeps its minimum. With H 500,
    // separator 5, preference 250 and a map minimum of 300, the map would get 245; the console
    // then falls to its minimum, say 100, and the map gets 395.
    int ConsoleHeight = std::max(Preferences.ConsoleHeight, ConsoleWindow->getMinimumHeight());
    const int MapWidth = W - SidebarWidth();
    int MapHeight = H - ConsoleHeight - SeparatorHeight();
    if (MapHeight < MapFrame->getMinimumHeight()) {
        ConsoleHeight = ConsoleWindow->getMinimumHeight();
        MapHeight = H - ConsoleHeight - SeparatorHeight();
    }
    MapFrame->setOffset(0, 0);
    MapFrame->setSize(MapWidth, MapHeight);
    SeparatorBar->setSize(MapWidth, SeparatorHeight());
    SeparatorBar->setOffset(0, MapHeight);
    SeparatorBar->update();
    ConsoleWindow->setSize(MapWidth, ConsoleHeight);
    ConsoleWindow->setOffset(0, MapHeight + SeparatorHeight());
    ConsoleWindow->update();
    OwnConsoleHeight = ConsoleHeight;

    // The fixed column gets its height from its windows first, because the free column below it
    // takes what is left of H.
    fitFixedColumn();
    FrameWindow->setOffset(MapWidth, 0);
    DialogWindow->setSize(SidebarWidth(), H - FrameWindow->getHeight());
    DialogWindow->setOffset(MapWidth, FrameWindow->getHeight());

    // A copy, so that storing the side panels while windows open could not change the list under
    // the loop. The filter is needed because the list also names fixed kinds, and
    // openContentWindow throws for an identifier it does not know. The free column already has its
    // size here, which appending windows relies on.
    const std::vector<int> Stored = Preferences.OpenDialogs;
    for (int Identifier : Stored)
        if (std::find(std::begin(RESTORED_FREE_WINDOWS), std::end(RESTORED_FREE_WINDOWS), Identifier) !=
            std::end(RESTORED_FREE_WINDOWS))
            openContentWindow(Identifier);
    // Registered last, so no game shortcut can reach a screen that is only half built.
    for (const TShortcut& Shortcut : GAME_SHORTCUTS) AddKeyShortcut(Shortcut.Key, this, Shortcut.Event);
}

// The stored list in its order, then every fixed kind it did not name at the top. A kind named twice (the two
// inventories are one kind) is built once: the list comes from the configuration file.
void CMainWindow::buildFixedColumn() {
    // Indexed by the kind from FixedKind, so both inventories share one entry and whichever is
    // named first in the list wins.
    bool Present[BUTTON_WINDOW + 1] = {};
    std::vector<int> Stored = Preferences.OpenDialogs;
    std::vector<int> Named;
    for (int Identifier : Stored) {
        if (!IsFixedKind(Identifier) || Present[FixedKind(Identifier)]) continue;
        Present[FixedKind(Identifier)] = true;
        Named.push_back(Identifier);
    }
    // Backwards, because addChild puts each window at the top. For the stored order status,
    // inventory, the inventory is added first and the status window then lands above it, as
    // stored.
    for (auto Entry = Named.rbegin(); Entry != Named.rend(); ++Entry)
        FixedDialogWindow->addChild(CreateSidePanelWindow(*Entry));
    // With nothing stored, the four additions leave, from top to bottom, automap, status,
    // inventory and buttons.
    for (int Identifier : MISSING_FIXED_ORDER)
        if (!Present[Identifier]) FixedDialogWindow->addChild(CreateSidePanelWindow(Identifier));
}

// The fixed column is exactly as tall as its windows.
void CMainWindow::fitFixedColumn() {
    FrameWindow->setSize(SidebarWidth(), FixedDialogWindow->getMinimumHeight() + FrameWindow->getMinimumHeight());
}

void CMainWindow::SetWindowTitle(const std::string& Text) try {
    CHECK(FrameCallbacks().SetWindowTitle != nullptr);
    FrameCallbacks().SetWindowTitle(Text);
}
PASS_ON()

void CMainWindow::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    // Written before the layout, so that children laid out below already find the new size here.
    MainWindowWidth = _Width;
    MainWindowHeight = _Height;
    if (GameMode) {
        doLayout();
    } else if (TitleWindow != nullptr) {
        TitleWindow->setSize(_Width, _Height);
        TitleWindow->setOffset(0, 0);
    }
    update();
}
PASS_ON(_Width, _Height)

void CMainWindow::doLayout() try {
    if (ConsoleWindow == nullptr || MapFrame == nullptr) return;
    const int W = Width, H = Height;
    // The map gets what the separator and the chosen console height leave, but at least its own
    // minimum and at most what leaves the console its minimum. Take separator 5, chosen console
    // 150, map minimum 300 and console minimum 100. At H 700 the map gets 545 and the console
    // keeps 150; at H 420 the map would get 265, so it is held at 300 and the console goes down to
    // 115.
    const int Upper = std::max(MapFrame->getMinimumHeight(), H - SeparatorHeight() - ConsoleWindow->getMinimumHeight());
    const int MapHeight =
        std::min(std::max(H - SeparatorHeight() - OwnConsoleHeight, MapFrame->getMinimumHeight()), Upper);
    // Taken from the height offered to the map, before the map frame settles on its own; otherwise
    // the surplus would be counted as the console's chosen height and stay with it.
    OwnConsoleHeight = H - SeparatorHeight() - MapHeight;
    const int MapWidth = W - SidebarWidth();
    MapFrame->setOffset(0, 0);
    MapFrame->setSize(MapWidth, MapHeight);
    // The map frame may end up lower than it was offered, so the rest is placed by its actual
    // height. If it takes 520 of 545 at H 700 with a separator of 5, the console shows 175 while
    // OwnConsoleHeight stays 150.
    const int MapFrameHeight = MapFrame->getHeight();
    SeparatorBar->setSize(MapWidth, SeparatorHeight());
    SeparatorBar->setOffset(0, MapFrameHeight);
    SeparatorBar->update();
    ConsoleWindow->setSize(MapWidth, H - SeparatorHeight() - MapFrameHeight);
    ConsoleWindow->setOffset(0, MapFrameHeight + SeparatorHeight());
    ConsoleWindow->update();
    FrameWindow->setOffset(MapWidth, 0);
    DialogWindow->setSize(SidebarWidth(), H - FrameWindow->getHeight());
    DialogWindow->setOffset(MapWidth, FrameWindow->getHeight());
}
PASS_ON()

void CMainWindow::draw(int Surface, int x, int y) try {
    if (!GameMode) {
        try {
            CGUIComposite::draw(Surface, x, y);
        } catch (...) {
            // Whatever the cause was, it is replaced by this one code, so callers see a single
            // kind of failure for the title screen.
            throw FATAL_GRAPHICS_ENGINE;
        }
        return;
    }
    // The preferences hold the side panels shown, at every frame: an end that cannot take the screen down first (its
    // display lost or not answering) writes them as they are.
    saveContentWindows();
    // A fixed order in place of the child list's: the map frame follows the console and the
    // columns, and the separator bar comes last, over whatever it touches. buildGameScreen sets
    // all five, so none is tested for null.
    for (CGUIComponent* Child : {static_cast<CGUIComponent*>(ConsoleWindow), static_cast<CGUIComponent*>(FrameWindow),
                                 static_cast<CGUIComponent*>(DialogWindow), static_cast<CGUIComponent*>(MapFrame),
                                 static_cast<CGUIComponent*>(SeparatorBar)}) {
        const TRectangle Place = Child->getRect();
        Child->draw(Surface, x + Place.x, y + Place.y);
    }
}
PASS_ON(Surface)

void CMainWindow::handleKey(int Key) try {
    if (GetConnectionState() != GAME_RUNNING) return;
    // Walk and turn keys are taken before the console sees them, so in a running game the console
    // never receives these codes.
    for (const TWalkKey& Walk : WALK_KEYS) {
        if (Walk.Key != Key) continue;
        step(Walk.dx, Walk.dy, Walk.Diagonal);
        return;
    }
    for (const TTurnKey& Turn : TURN_KEYS) {
        if (Turn.Key != Key) continue;
        Turn.Send();
        return;
    }
    if (ConsoleWindow != nullptr) ConsoleWindow->handleKey(Key);
}
PASS_ON(Key)

void CMainWindow::step(int dx, int dy, bool Diagonal) {
    // The player's creature may not be known yet, and without its position there is no target
    // tile.
    const TCreature* Player = GetCreature(GetPlayerID());
    if (Player == nullptr) return;
    // The target is the neighbouring tile on the same floor: from 100, 200 the keypad's 7 aims at
    // 99, 199. The result tells what the server has to hear; for any result but the two below
    // nothing is sent.
    const int Result = StartAutoWalk(Player->PosX + dx, Player->PosY + dy, Player->PosZ, true, Diagonal);
    if (Result == AUTOWALK_SEND_PATH) SendGoPath();
    if (Result == AUTOWALK_STOP_FIRST) SendStopWalking();
}

void CMainWindow::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_CANCEL:
            SetActionState(ACTIONSTATE_NONE);
            break;
        case EVENT_EXIT:
            FrameQuit();
            break;
        case EVENT_OPEN_OPTIONS:
            PostControlMessage(OPTIONS, 0, 0);
            break;
        case EVENT_TOGGLE_SKILLS:
            toggleContentWindow(SKILLS_WINDOW);
            break;
        case EVENT_TOGGLE_BATTLE:
            toggleContentWindow(BATTLE_WINDOW);
            break;
        case EVENT_TOGGLE_VIP:
            toggleContentWindow(VIP_WINDOW);
            break;
        case EVENT_TOGGLE_UNJUST_POINTS:
            toggleContentWindow(UNJUST_POINTS_WINDOW);
            break;
        case EVENT_MINIMIZE_INVENTORY:
            minimizeInventory(false);
            break;
        case EVENT_MAXIMIZE_INVENTORY:
            maximizeInventory(false);
            break;
        case EVENT_ABORT_CONNECTION: {
            Disconnect(false);
            // Read before SetConnectionState below overwrites it with OFFLINE. Only an abort on
            // the way into the game leads back to the character list.
            const EConnectionState State = GetConnectionState();
            if (State == CONNECTING_GAME || State == CONNECTED_GAME) {
                PostControlMessage(CHARACTER_LIST_WAIT, CHARACTER_LIST_WAIT_VALUE, 0);
                PostControlMessage(SELECT_CHARACTER, MAIN_CHARACTER_LIST_SECONDS, 0);
            }
            // Abort on the connection notice ends the game: the title comes back, and the next world entry
            // builds a new game screen. This deletes the notice, whose button is still on the stack: nothing
            // of the dialog is touched after its event is sent.
            if (IsGameScreenShown()) LeaveGameScreen();
            SetConnectionState(OFFLINE);
            SetActionState(ACTIONSTATE_NONE);
            break;
        }
        case EVENT_STOP:
            ClearPlayerStepQueue();
            AttackTargetID = 0;
            FollowTargetID = 0;
            break;
        case EVENT_COPY_LINK:
            // The player confirmed the link warning: the kept text, its links masked, goes to the clipboard.
            SetActionState(ACTIONSTATE_NONE);
            CopyTaintedClipboardText();
            break;
        case EVENT_OPEN_QUEST_LOG:
            // The dialog opens at once and fills itself when the answer arrives.
            SendRequestQuestLog();
            PostControlMessage(QUEST_LOG, -1, 0);
            break;
        case EVENT_OPEN_PREMIUM_PANEL:
            PostControlMessage(OPEN_PREMIUM_PANEL, 0, 0);
            break;
        case EVENT_CONFIRM_EXPORT:
            // Put at the front, so the export runs ahead of messages that were queued before the
            // player confirmed.
            PostControlMessageFront(EXPORT_DATA, 0, 0);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case EVENT_TOGGLE_FULLSCREEN:
            toggleFullscreen();
            break;
        case EVENT_BUG_REPORT:
            // Without the right the player is told so; with it, but outside a running game, the
            // key does nothing.
            if (!CanReportBugs)
                SetStatusMessage("You are not authorised to send bug reports.");
            else if (GetConnectionState() == GAME_RUNNING)
                PostControlMessage(REPORTING, 0, 0);
            break;
        case EVENT_LOGOUT:
            SetActionState(ACTIONSTATE_NONE);
            SendLogout();
            break;
        case EVENT_LEAVE_GAME:
            PostControlMessage(CONFIRM_EXIT, 0, 0);
            break;
        case EVENT_SELECT_CHARACTER:
            PostControlMessage(SELECT_CHARACTER, MAIN_CHARACTER_LIST_SECONDS, 0);
            break;
        case EVENT_DEATH_OK:
            // Drops whatever is still queued before the world is entered again, so no message from
            // before the death is carried out afterwards. Anything posted for the new entry has to
            // come after this line.
            GetControlMessageQueue().clear();
            SetActionState(ACTIONSTATE_NONE);
            SendEnterWorld();
            break;
        case EVENT_HELP:
            PostControlMessage(HELP, 0, 0);
            break;
        case EVENT_HELP_LENS:
            SetActionState(ACTIONSTATE_NONE);
            PostControlMessage(START_HELP_LENS, 0, 0);
            break;
        default:
            break;
    }
}
PASS_ON(Event)

// From the configured full-screen mode; a mode below the window's minimum is raised to it first.
void CMainWindow::toggleFullscreen() {
    TDisplayMode Mode = Preferences.FullscreenMode;
    // A width of 0 means that no full-screen mode is configured; the toggle then does nothing, in
    // either direction.
    if (Mode.Width == 0) return;
    // One side below the minimum replaces both: 640 x 480 becomes 600 x 500. The new mode is
    // stored before the switch, and the screen is laid out at that size.
    if (Mode.Width < MINIMUM_FULLSCREEN_WIDTH || Mode.Height < MINIMUM_FULLSCREEN_HEIGHT) {
        Mode.Width = MINIMUM_FULLSCREEN_WIDTH;
        Mode.Height = MINIMUM_FULLSCREEN_HEIGHT;
        SetFullscreenMode(Mode);
        setSize(MINIMUM_FULLSCREEN_WIDTH, MINIMUM_FULLSCREEN_HEIGHT);
    }
    // Every view mode other than windowed counts as full screen, so the toggle leads back to the
    // window from it.
    FrameSetViewMode(Preferences.ViewMode == WINDOWED_MODE ? FULLSCREEN_MODE : WINDOWED_MODE);
}

// Resizes the console alone; the map and the separator stay as they are until doLayout reads
// OwnConsoleHeight. That layout may lower the value again if the map would fall below its minimum.
void CMainWindow::setConsoleHeight(int ConsoleHeight) try {
    CHECK_AS(ConsoleWindow != nullptr, "ConsoleWindow != NULL");
    OwnConsoleHeight = std::max(ConsoleHeight, ConsoleWindow->getMinimumHeight());
    ConsoleWindow->setSize(ConsoleWindow->getWidth(), OwnConsoleHeight);
}
PASS_ON(ConsoleHeight)

int CMainWindow::getConsoleHeight() { return ConsoleWindow == nullptr ? 0 : ConsoleWindow->getHeight(); }

// On the title screen there is no console and the call does nothing, so setGameMode can make it
// for both screens.
void CMainWindow::activateConsoleInput(bool Active) {
    if (ConsoleWindow != nullptr && ScreenPartHooks().ActivateConsoleInput != nullptr)
        ScreenPartHooks().ActivateConsoleInput(ConsoleWindow, Active);
}

// A window that is already open is left alone, which keeps each identifier at most once in the
// column. Containers and the premium panel are refused with an error, as they have their own
// opening methods.
void CMainWindow::openContentWindow(int Identifier) try {
    if (DialogWindow == nullptr || DialogWindow->hasContentWindow(Identifier)) return;
    switch (Identifier) {
        case SKILLS_WINDOW:
        case BATTLE_WINDOW:
        case TRADE_WINDOW:
        case VIP_WINDOW:
        case NPC_TRADE_WINDOW:
        case UNJUST_POINTS_WINDOW:
            DialogWindow->rearrange(STRATEGY_APPEND, CreateSidePanelWindow(Identifier));
            return;
        default:
            THROW_ERROR("unknown identifier", "", Identifier);
    }
}
PASS_ON(Identifier)

void CMainWindow::closeContentWindow(int Identifier) try {
    if (DialogWindow == nullptr) return;
    // Finds the window by identifier alone, so it serves containers and the premium panel too. One
    // that is not open is no error.
    if (CGenericContentWindow* Window = DialogWindow->findContentWindow(Identifier)) DialogWindow->deleteChild(Window);
}
PASS_ON(Identifier)

void CMainWindow::toggleContentWindow(int Identifier) {
    // Without a free column this falls to openContentWindow, which returns at once.
    if (DialogWindow != nullptr && DialogWindow->hasContentWindow(Identifier))
        closeContentWindow(Identifier);
    else
        openContentWindow(Identifier);
}

void CMainWindow::openContainerWindow(int ID) try {
    CHECK_AS(DialogWindow != nullptr, "DialogWindow != NULL");
    CHECK_AS(TContainerViewManager::getInstance()->getContainerView(ID) != nullptr, "ContainerView != NULL", ID);
    // Each container view has its own identifier, CONTAINER_WINDOW plus its ID, so several
    // containers can be open side by side.
    auto* Window = dynamic_cast<CContentWindow*>(DialogWindow->findContentWindow(CONTAINER_WINDOW + ID));
    if (Window == nullptr) {
        DialogWindow->rearrange(STRATEGY_APPEND, CreateContainerWindow(ID));
        return;
    }
    CGUIContentBody* Body = Window->getBody();
    CHECK_AS(Body != nullptr, "ContainerWindow != NULL");
    // Taken before the update, to compare the room the body had with what its new content needs.
    const int HeightBefore = Body->getHeight();
    Body->scrollToTop();
    Window->update();
    // An open window only grows here and never shrinks. With a body of 80, a new minimum of 120
    // and a title of 15, the window becomes 135 high and the column makes room for it; with a
    // minimum of 60 it keeps its height.
    if (Body->getMinimumHeight() <= HeightBefore) return;
    Window->setSize(SidebarWidth(), Body->getMinimumHeight() + GetContentWindowTitleHeight());
    DialogWindow->rearrange(STRATEGY_RESIZED, Window);
}
PASS_ON(ID)

void CMainWindow::closeContainerWindow(int ID) try { closeContentWindow(CONTAINER_WINDOW + ID); }
PASS_ON(ID)

void CMainWindow::openTradeWindow() try {
    CHECK_AS(DialogWindow != nullptr, "DialogWindow!=NULL");
    // openContentWindow would quietly ignore a second trade window; here it is an error, because
    // the caller must have closed the last trade first.
    CHECK_AS(!DialogWindow->hasContentWindow(TRADE_WINDOW), "!DialogWindow->hasContentWindow(TRADE_WINDOW)");
    openContentWindow(TRADE_WINDOW);
}
PASS_ON()

void CMainWindow::updateTradeWindow() try {
    if (DialogWindow == nullptr) return;
    auto* Window = dynamic_cast<CContentWindow*>(DialogWindow->findContentWindow(TRADE_WINDOW));
    if (Window == nullptr) return;
    CHECK_AS(Window->getBody() != nullptr, "Window->getBody()!=NULL");
    // The body gets the change as an event, so this class needs no knowledge of how the offers are
    // shown.
    Window->getBody()->handleEvent(EVENT_TRADE_CHANGED);
}
PASS_ON()

void CMainWindow::closeTradeWindow() try { closeContentWindow(TRADE_WINDOW); }
PASS_ON()

void CMainWindow::openBattleWindow() try {
    CHECK_AS(DialogWindow != nullptr, "DialogWindow!=NULL");
    openContentWindow(BATTLE_WINDOW);
}
PASS_ON()

void CMainWindow::openPremiumWindow() try {
    CHECK_AS(FixedDialogWindow != nullptr, "FixedDialogWindow != NULL");
    CHECK_AS(DialogWindow != nullptr, "DialogWindow != NULL");
    if (DialogWindow->hasContentWindow(PREMIUM_WINDOW)) return;
    // Added with addChild and then restacked, where the other panels are appended; as in the fixed
    // column, this puts the panel at the top.
    DialogWindow->addChild(CreateSidePanelWindow(PREMIUM_WINDOW));
    DialogWindow->rearrange(STRATEGY_RESTACK, nullptr);
}
PASS_ON()

void CMainWindow::closePremiumWindow() try {
    if (FixedDialogWindow == nullptr || DialogWindow == nullptr) return;
    closeContentWindow(PREMIUM_WINDOW);
    // Lays out the whole screen again at the same size, so the columns settle after the panel has
    // gone.
    setSize(Width, Height);
}
PASS_ON()

bool CMainWindow::hasPremiumWindow() {
    return DialogWindow != nullptr && DialogWindow->hasContentWindow(PREMIUM_WINDOW);
}

bool CMainWindow::isPremiumWindowOpen() {
    return hasPremiumWindow() || (FixedDialogWindow != nullptr && FixedDialogWindow->hasContentWindow(PREMIUM_WINDOW));
}

void CMainWindow::updateUnjustPointsWindow() try {
    CHECK_AS(DialogWindow != nullptr, "DialogWindow != NULL");
    if (CGenericContentWindow* Window = DialogWindow->findContentWindow(UNJUST_POINTS_WINDOW)) Window->update();
}
PASS_ON()

void CMainWindow::updatePremiumWindow() try {
    if (DialogWindow == nullptr) return;
    // An installed hook takes over the refresh completely, and the window's own update is then not
    // called.
    if (FixedColumnHooks().PremiumFeaturesChanged != nullptr) {
        FixedColumnHooks().PremiumFeaturesChanged();
        return;
    }
    if (CGenericContentWindow* Window = DialogWindow->findContentWindow(PREMIUM_WINDOW)) Window->update();
}
PASS_ON()

void CMainWindow::startPremiumHighlight(std::uint32_t Duration) {
    // Stored before the hook runs, so a hook that asks getPremiumHighlightDuration gets the new
    // value. The two methods that stop a highlight set it to 0 first for the same reason.
    PremiumHighlightDuration = Duration;
    if (FixedColumnHooks().StartPremiumHighlight != nullptr) FixedColumnHooks().StartPremiumHighlight(Duration);
}

void CMainWindow::stopPremiumHighlight() {
    PremiumHighlightDuration = 0;
    if (FixedColumnHooks().StopPremiumHighlight != nullptr) FixedColumnHooks().StopPremiumHighlight();
}

void CMainWindow::stopStoreHighlight() {
    PremiumHighlightDuration = 0;
    if (FixedColumnHooks().StopStoreHighlight != nullptr) FixedColumnHooks().StopStoreHighlight();
}

bool CMainWindow::isBigInventoryShown() {
    return FixedDialogWindow != nullptr && FixedDialogWindow->hasContentWindow(INVENTORY_WINDOW);
}

void CMainWindow::minimizeInventory(bool Automatic) try {
    CHECK_AS(FixedDialogWindow != nullptr, "FixedDialogWindow != NULL");
    CGenericContentWindow* Full = FixedDialogWindow->findContentWindow(INVENTORY_WINDOW);
    // With the small inventory already showing, this returns before the mark is touched. So an
    // automatic request does not mark an inventory the player made small, and the end of the trade
    // leaves it small.
    if (Full == nullptr) return;
    InventoryAutoMinimized = Automatic;
    swapInventory(Full, CreateSidePanelWindow(SMALL_INVENTORY_WINDOW));
}
PASS_ON(Automatic)

void CMainWindow::maximizeInventory(bool OnlyIfAutomatic) try {
    CHECK_AS(FixedDialogWindow != nullptr, "FixedDialogWindow != NULL");
    if (OnlyIfAutomatic && !InventoryAutoMinimized) return;
    CGenericContentWindow* Small = FixedDialogWindow->findContentWindow(SMALL_INVENTORY_WINDOW);
    if (Small == nullptr) return;
    // Built before the decision because its height is needed for it; the unique_ptr deletes it
    // again if the swap is refused. With 150 for the full inventory and 60 for the small one, the
    // free column has to yield 90; if it can give only 70, the small one stays.
    std::unique_ptr<CGUIComponent> Full(CreateSidePanelWindow(INVENTORY_WINDOW));
    // The window opened last may have closed the trade to make its room; the trade's end must not take it down in
    // turn. So the small inventory stays, still marked, while the free column cannot give up the difference.
    if (OnlyIfAutomatic && DialogWindow != nullptr &&
        Full->getHeight() - Small->getHeight() > DialogWindow->getYieldableHeight())
        return;
    // Cleared for a swap by the player as well, so a later end of trade finds nothing to undo.
    InventoryAutoMinimized = false;
    swapInventory(Small, Full.release());
}
PASS_ON(OnlyIfAutomatic)

// The new window takes the old one's place in the column; the column and the screen are laid out again.
void CMainWindow::swapInventory(CGUIComponent* Old, CGUIComponent* New) {
    // Old marks the place for New, so the insertion has to come before the deletion. The column is
    // then restacked and its frame fitted to the new height before setSize, because doLayout gives
    // the free column what the frame leaves.
    FixedDialogWindow->insertChild(Old, New);
    FixedDialogWindow->deleteChild(Old);
    FixedDialogWindow->rearrange(STRATEGY_RESTACK, nullptr);
    fitFixedColumn();
    setSize(Width, Height);
}

void CMainWindow::restoreInventoryAfterTrade() try {
    // The test is needed because a trade can end after the game screen is gone, and
    // maximizeInventory treats a missing column as an error.
    if (DialogWindow != nullptr) maximizeInventory(true);
}
PASS_ON()

void CMainWindow::saveContentWindows() try {
    // Returns before the list is cleared, so the title screen or a screen without its columns
    // cannot wipe what the last game screen stored.
    if (!GameMode || FirstChild == nullptr || FixedDialogWindow == nullptr || DialogWindow == nullptr) return;
    ClearOpenDialogs();
    // The fixed column goes first, and the order of the entries is the order in which the next
    // game screen restores the windows.
    FixedDialogWindow->storeContentWindows(InventoryAutoMinimized);
    DialogWindow->storeContentWindows(InventoryAutoMinimized);
}
PASS_ON()

void CreateMainWindow(int Width, int Height) try {
    // Held here until the check has passed: if it fails, the window is deleted again and
    // MainWindow stays null. While the constructor runs, MainWindow is therefore not set yet.
    auto Window = std::make_unique<CMainWindow>(Width, Height);
    CHECK_AS(GetActionState() == ACTIONSTATE_NONE, "GetActionState()==ACTIONSTATE_NONE",
             static_cast<int>(GetActionState()));
    MainWindow = Window.release();
    TFrameCallbacks& Callbacks = FrameCallbacks();
    // The callbacks look up MainFrame at each call instead of keeping it, so after the frame has
    // gone they do nothing.
    Callbacks.Quit = [] {
        if (MainFrame != nullptr) MainFrame->Quit();
    };
    Callbacks.SetViewMode = [](int Mode) {
        if (MainFrame != nullptr) MainFrame->SetViewMode(Mode);
    };
    Callbacks.OpenURL = [](const std::string& Address) {
        if (MainFrame != nullptr) MainFrame->OpenURL(Address);
    };
    Callbacks.SetWindowTitle = SetFrameTitle;
}
PASS_ON(Width, Height)

void DeleteMainWindow() {
    // MainWindow still points to the window while its destructor stores the panels, and becomes
    // null only afterwards.
    delete MainWindow;
    MainWindow = nullptr;
}

void UpdatePremiumReminder(bool Show) {
    // Asking again to show the reminder does no harm, since openPremiumWindow ignores a panel that
    // is already in the free column.
    if (MainWindow == nullptr || !MainWindow->GameScreenEntered) return;
    if (Show)
        MainWindow->openPremiumWindow();
    else if (MainWindow->isPremiumWindowOpen() && PlayerPremium != 0)
        MainWindow->closePremiumWindow();
}

void HandlePremiumChanged() {
    // Called for its effect alone, ahead of the tests below, so it also happens while the title
    // screen stands.
    TPremiumManager::getInstance();
    // The comparison relies on the order of the connection states: those from CONNECTED_PENDING on
    // count as past the login.
    if (MainWindow != nullptr && MainWindow->GameScreenEntered && GetConnectionState() >= CONNECTED_PENDING)
        UpdatePremiumReminder(IsPremiumReminderDue());
}
