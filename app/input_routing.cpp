/*
 * Takes key, pointer and close events and decides by the current action state who receives them.
 * With a dialog or context menu open, pointer events go to the modal window in its own
 * coordinates; otherwise they mostly go to the component tree, and the help lens has its own path.
 * Button presses move the action state on and releases bring it back to none, with extra states
 * for clicks of both buttons. Handlers read the state again after passing an event to the modal
 * window, because that call may have ended the dialog. The pointer, key and tick values kept here
 * are read through the getters at the end.
 */
#include "app/input_routing.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/control.h"
#include "app/game_step.h"
#include "app/help.h"
#include "app/interaction_slots.h"
#include "app/main_window.h"
#include "app/timer_tick.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "app/tooltip.h"
#include "foundation/error.h"
#include "foundation/stopwatch.h"
#include "gui/composite.h"
#include "gui/key_shortcut.h"
#include "net/connection_state.h"
#include "platform/key_codes.h"

// Owns the open dialog, context menu or help lens window. In the dialog and context menu states it
// must not be null when a pointer event arrives, since Modal checks for it.
std::unique_ptr<CGUIComponent> ModalWindow;

namespace {
constexpr int KEY_F8 = KEY_F1 + 7;
constexpr int FRAME_RATE_KEY = KEY_ALT | KEY_F8;
constexpr int DRAG_THRESHOLD = 3;  // pixels the pointer may move from the press before a drag starts
constexpr int CHORD_FLAGS = KEY_SHIFT;  // a click of both buttons reaches the tree as a left release with Shift

// The pointer shape of each action state; 0 leaves the shape the components asked for.
constexpr int STATE_CURSORS[] = {
    0, 0, 0, 0, 0, 0, CURSOR_DRAG, CURSOR_TARGET, CURSOR_TARGET, CURSOR_TARGET, CURSOR_HELP_LENS, 0, 0};

int PointerX = 0;
int PointerY = 0;
int LastMoveTick = 0;
int LongPressTick = 0;
int LongPressCode = 0;
int HeldKey = 0;
bool KeyRepeated = false;
CStopwatch KeyRepeatStopwatch(RESOLUTION_MILLISECONDS);
CGUIComposite* TestTree = nullptr;
// Windows taken out of ModalWindow but not yet deleted, so that a window can be retired while one
// of its own methods is still running.
std::vector<std::unique_ptr<CGUIComponent>> RetiredWindows;

// Each input handler holds one: a window retired during the event goes when the handler returns.
struct TRetiredWindowsGuard {
    TRetiredWindowsGuard() = default;
    TRetiredWindowsGuard(const TRetiredWindowsGuard&) = delete;
    TRetiredWindowsGuard& operator=(const TRetiredWindowsGuard&) = delete;
    ~TRetiredWindowsGuard() { DeleteRetiredWindows(); }
};

CGUIComposite* MainTree() { return TestTree != nullptr ? TestTree : MainWindow; }

// The help lens is left out although its window also sits in ModalWindow: that window gets no
// pointer events.
bool IsModalState(EActionState State) { return State == ACTIONSTATE_DIALOG || State == ACTIONSTATE_CONTEXT_MENU; }

bool IsTargetSelection(EActionState State) {
    return State == ACTIONSTATE_USE_WITH || State == ACTIONSTATE_HOTKEY_OBJECT || State == ACTIONSTATE_TRADE_WITH;
}

// The modal window of the dialog and context-menu states, with the pointer moved into its coordinates.
CGUIComponent& Modal(int& x, int& y) {
    CHECK_AS(ModalWindow != nullptr, "ModalWindow!=NULL", GetActionState());
    const TRectangle Place = ModalWindow->getRect();
    // A window at 100, 50 turns the pointer position 130, 70 into 30, 20. The arguments are
    // changed in place, so callers pass copies and keep the main window's coordinates.
    x -= Place.x;
    y -= Place.y;
    return *ModalWindow;
}

// Every event but a move keeps the hover tooltip from coming and clears the one shown.
void EndHover() {
    LastMoveTick = 0;
    SetTooltipText(nullptr);
}

// Asks the tree what lies under the pointer and replaces the lens window only if the context
// changed; context 0 leaves no window. An existing window is placed again on each move, as the
// rectangle may differ while the context stays the same.
void HelpLensMove(CGUIComposite* Tree, int x, int y) {
    TInputRoutingHooks& Hooks = InputRoutingHooks();
    CHECK(Hooks.CreateHelpLensWindow != nullptr && Hooks.PlaceHelpLensWindow != nullptr);
    HelpRectangle().clear();
    if (Tree != nullptr) Tree->handleHelp(x, y);
    if (TakeHelpChanged()) SetModalWindow(GetHelpContext() != 0 ? Hooks.CreateHelpLensWindow(GetHelpContext()) : nullptr);
    if (ModalWindow != nullptr) Hooks.PlaceHelpLensWindow(ModalWindow.get(), HelpRectangle());
}

// The main window's tree gets a left release, read in the action state it came in; then nothing is in progress.
void LeftReleaseToTree(int x, int y, int Flags) {
    // The tree must run before the state is reset: it still sees, say, ACTIONSTATE_DRAG or
    // ACTIONSTATE_USE_WITH and can tell a drop from a plain click.
    if (CGUIComposite* Tree = MainTree()) Tree->handleLeftButtonUp(x, y, Flags);
    SetActionState(ACTIONSTATE_NONE);
}

void EndHelpLens() {
    RemoveModalWindow();
    SetActionState(ACTIONSTATE_NONE);
}

// A press of the left button, or the second press of a double click.
void LeftPress(int x, int y, int Modifiers, bool Double) {
    const EActionState State = GetActionState();
    if (State == ACTIONSTATE_NONE) {
        // The position CheckDragStart later measures the pointer's distance from.
        RecordMousePress(x, y);
        if (CGUIComposite* Tree = MainTree()) {
            if (Double)
                Tree->handleLeftButtonDoubleClick(x, y, Modifiers);
            else
                Tree->handleLeftButtonDown(x, y, Modifiers);
        }
        SetActionState(ACTIONSTATE_LEFT);
    } else if (State == ACTIONSTATE_RIGHT) {
        // The left button joins a held right button. Without classic control the press changes no
        // state, and the right release still acts alone.
        if (Preferences.ClassicControl) SetActionState(ACTIONSTATE_BOTH);
    } else if (IsModalState(State)) {
        int ModalX = x, ModalY = y;
        CGUIComponent& Window = Modal(ModalX, ModalY);
        if (!Double) {
            Window.handleLeftButtonDown(ModalX, ModalY, Modifiers);
        } else {
            Window.handleLeftButtonDoubleClick(ModalX, ModalY, Modifiers);
            // The double click may have answered the dialog or started a selection, so the state
            // is read anew; State still holds the value from before the click.
            const EActionState After = GetActionState();
            if (After == ACTIONSTATE_NONE || After == ACTIONSTATE_USE_WITH || After == ACTIONSTATE_TRADE_WITH)
                CloseModalWindow();
        }
    }
    LongPressCode = LONG_PRESS_CODE;
    LongPressTick = GetTimerTicks();
    EndHover();
}
}  // namespace

void RemoveModalWindow() {
    ModalWindow.reset();
    if (DialogHooks().ModalWindowRemoved != nullptr) DialogHooks().ModalWindowRemoved();
}

void SetModalWindow(CGUIComponent* Window) {
    // Ownership is taken before the old window goes, so the new one is freed even if the removal
    // throws. Null just removes the old window. The window already installed must not be passed,
    // as it would get two owners.
    std::unique_ptr<CGUIComponent> New(Window);
    RemoveModalWindow();
    ModalWindow = std::move(New);
}

void RetireModalWindow() {
    if (ModalWindow != nullptr) RetiredWindows.push_back(std::move(ModalWindow));
}

void DeleteRetiredWindows() {
    // A window's destructor may retire another: take the list out first.
    while (!RetiredWindows.empty()) {
        // The retired windows die at the end of the loop body, after the member list was cleared.
        // A window that a destructor retires thus lands in the emptied list and is deleted in the
        // next round.
        const auto Retired = std::move(RetiredWindows);
        RetiredWindows.clear();
    }
}

void CloseModalWindow() {
    RemoveModalWindow();
    if (MainWindow != nullptr) MainWindow->activateConsoleInput(true);
}

void CentreModalWindow(int Width, int Height) {
    if (ModalWindow == nullptr) return;
    // A dialog fits itself into the window when laid out again: a smaller window may have cut it.
    ModalWindow->update();
    // In a width of 800, a 300 wide window goes to 400 - 150 = 250. One 1000 wide would go to
    // -100; its upper bound is raised to 0, so it is placed at 0 and its left edge stays visible.
    ModalWindow->setOffset(std::clamp(Width / 2 - ModalWindow->getWidth() / 2, 0,
                                      std::max(Width - ModalWindow->getWidth(), 0)),
                           std::clamp(Height / 2 - ModalWindow->getHeight() / 2, 0,
                                      std::max(Height - ModalWindow->getHeight(), 0)));
}

void HandleKey(int Key) try {
    const TRetiredWindowsGuard Guard;
    KeyRepeatStopwatch.start();
    // Compared before HeldKey is overwritten: the same key arriving again with no ForgetLastKey in
    // between counts as a repeat.
    KeyRepeated = Key == HeldKey;
    HeldKey = Key;
    if (Key == FRAME_RATE_KEY) {
        ToggleFrameRateOverlay();
        return;
    }
    // Any key but the frame rate key ends the help lens. If a lens window is open it still
    // receives the key, and the state, now none, then has it closed below.
    if (GetActionState() == ACTIONSTATE_HELP_LENS) SetActionState(ACTIONSTATE_NONE);
    if (ModalWindow != nullptr) {
        ModalWindow->handleKey(Key);
        if (GetActionState() == ACTIONSTATE_NONE) CloseModalWindow();
    } else if (!HandleKeyShortcut(Key)) {
        if (CGUIComposite* Tree = MainTree()) Tree->handleKey(Key);
    }
    EndHover();
}
PASS_ON(Key)

void ForgetLastKey() { HeldKey = 0; }

void HandleMouseMove(int x, int y) try {
    const TRetiredWindowsGuard Guard;
    PointerX = x;
    PointerY = y;
    // Reset before the components see the move, so each move starts from the arrow and a component
    // asks again for any other shape.
    SetDefaultCursorKind(CURSOR_ARROW);
    CGUIComposite* Tree = MainTree();
    const EActionState State = GetActionState();
    if (State == ACTIONSTATE_HELP_LENS) {
        HelpLensMove(Tree, x, y);
    } else if (IsModalState(State)) {
        int ModalX = x, ModalY = y;
        // Modal changes the coordinates before the arguments are read, an order C++17 guarantees
        // for the object expression of a call.
        Modal(ModalX, ModalY).handleMouseMove(ModalX, ModalY);
    } else {
        // Checked before the tree gets the move, so that the tree already sees the drag state on
        // the move that starts it.
        if (State == ACTIONSTATE_LEFT) CheckDragStart(x, y);
        if (Tree != nullptr) Tree->handleMouseMove(x, y);
    }
    LastMoveTick = GetTimerTicks();
    SetTooltipText(nullptr);
}
PASS_ON(x, y)

void CheckDragStart(int x, int y) {
    if (GetActionState() == ACTIONSTATE_DRAG) return;
    int SourceX = 0, SourceY = 0, SourceZ = 0, Stack = 0;
    if (GetDragSource(SourceX, SourceY, SourceZ, Stack).Type == EMPTY_ITEM) return;
    int PressX = 0, PressY = 0;
    GetMousePress(PressX, PressY);
    // Each axis counts on its own: after a press at 100, 100 the point 103, 103 starts nothing,
    // while 104, 100 starts the drag.
    if (std::abs(x - PressX) > DRAG_THRESHOLD || std::abs(y - PressY) > DRAG_THRESHOLD)
        SetActionState(ACTIONSTATE_DRAG);
}

void HandleLeftButtonDown(int x, int y, int Modifiers) try {
    const TRetiredWindowsGuard Guard;
    LeftPress(x, y, Modifiers, false);
}
PASS_ON(x, y)

void HandleLeftButtonDoubleClick(int x, int y, int Modifiers) try {
    const TRetiredWindowsGuard Guard;
    LeftPress(x, y, Modifiers, true);
}
PASS_ON(x, y)

void HandleLeftButtonUp(int x, int y, int Modifiers) try {
    const TRetiredWindowsGuard Guard;
    CGUIComposite* Tree = MainTree();
    switch (GetActionState()) {
        case ACTIONSTATE_NONE:
            // No press is in progress, but a component may still hold the capture: it gets the
            // release and then loses the capture.
            if (Tree != nullptr && Tree->getCapture() != nullptr) {
                Tree->handleLeftButtonUp(x, y, Modifiers);
                Tree->deleteCapture();
            }
            break;
        case ACTIONSTATE_LEFT:
        case ACTIONSTATE_DRAG:
        case ACTIONSTATE_USE_WITH:
        case ACTIONSTATE_HOTKEY_OBJECT:
        case ACTIONSTATE_TRADE_WITH:
            LeftReleaseToTree(x, y, Modifiers);
            break;
        case ACTIONSTATE_BOTH:
            // The first release of a two-button click only notes which button went up; the release
            // of the other one sends the click to the tree.
            SetActionState(ACTIONSTATE_BOTH_LEFT_UP);
            break;
        case ACTIONSTATE_BOTH_RIGHT_UP:
            LeftReleaseToTree(x, y, CHORD_FLAGS);
            break;
        case ACTIONSTATE_HELP_LENS:
            EndHelpLens();
            break;
        case ACTIONSTATE_DIALOG:
        case ACTIONSTATE_CONTEXT_MENU: {
            int ModalX = x, ModalY = y;
            Modal(ModalX, ModalY).handleLeftButtonUp(ModalX, ModalY, Modifiers);
            // A menu entry may have started a target selection: the menu goes, the selection stays.
            const EActionState After = GetActionState();
            if (After == ACTIONSTATE_NONE || IsTargetSelection(After)) CloseModalWindow();
            break;
        }
        default:
            break;
    }
    LongPressCode = 0;
    LongPressTick = 0;
    EndHover();
}
PASS_ON(x, y)

void HandleRightButtonDown(int, int, int) {
    const EActionState State = GetActionState();
    // The tree hears nothing of a right press; it gets the click at the release.
    if (State == ACTIONSTATE_NONE)
        SetActionState(ACTIONSTATE_RIGHT);
    else if (State == ACTIONSTATE_LEFT && Preferences.ClassicControl)
        SetActionState(ACTIONSTATE_BOTH);
    EndHover();
}

void HandleRightButtonUp(int x, int y, int Modifiers) try {
    const TRetiredWindowsGuard Guard;
    CGUIComposite* Tree = MainTree();
    const EActionState State = GetActionState();
    switch (State) {
        case ACTIONSTATE_NONE:
            if (Tree != nullptr && Tree->getCapture() != nullptr) Tree->deleteCapture();
            break;
        case ACTIONSTATE_RIGHT:
            if (Tree != nullptr) Tree->handleRightButtonUp(x, y, Modifiers);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case ACTIONSTATE_BOTH:
            SetActionState(ACTIONSTATE_BOTH_RIGHT_UP);
            break;
        case ACTIONSTATE_BOTH_LEFT_UP:
            LeftReleaseToTree(x, y, CHORD_FLAGS);
            break;
        case ACTIONSTATE_USE_WITH:
        case ACTIONSTATE_HOTKEY_OBJECT:
        case ACTIONSTATE_TRADE_WITH:
            // The right button cancels a target selection and nothing more.
            SetActionState(ACTIONSTATE_NONE);
            break;
        case ACTIONSTATE_HELP_LENS:
            EndHelpLens();
            break;
        case ACTIONSTATE_DIALOG:
        case ACTIONSTATE_CONTEXT_MENU: {
            int ModalX = x, ModalY = y;
            Modal(ModalX, ModalY).handleRightButtonUp(ModalX, ModalY, Modifiers);
            // The state is none once the window has finished; in any other state it stays open.
            if (GetActionState() == ACTIONSTATE_NONE) CloseModalWindow();
            break;
        }
        default:
            break;
    }
    EndHover();
}
PASS_ON(x, y)

void HandleMouseWheel(int x, int y, int Direction) try {
    const TRetiredWindowsGuard Guard;
    const EActionState State = GetActionState();
    if (IsModalState(State)) {
        int ModalX = x, ModalY = y;
        Modal(ModalX, ModalY).handleMouseWheel(ModalX, ModalY, Direction);
    } else if (State != ACTIONSTATE_HELP_LENS) {
        if (CGUIComposite* Tree = MainTree()) Tree->handleMouseWheel(x, y, Direction);
    }
    EndHover();
}
PASS_ON(x, y)

bool HandleCloseRequest() try {
    // Outside a running game the answer is true at once. In a running game it is false, whether or
    // not the exit choice was posted.
    if (GetConnectionState() != GAME_RUNNING) return true;
    // The exit choice is a modal dialog itself: while any dialog is open, another close asks nothing more.
    if (ModalWindow == nullptr) PostControlMessage(EXIT_CHOICE, 0, 0);
    return false;
}
PASS_ON()

void GetControlPointerPosition(int& x, int& y) {
    x = PointerX;
    y = PointerY;
}

int GetCursorKind() {
    const int State = GetActionState();
    // A state outside the table counts as 0 and so falls back to the default shape, as do the
    // states whose entry is 0.
    const int Kind = In(State, 0, static_cast<int>(std::size(STATE_CURSORS)) - 1) ? STATE_CURSORS[State] : 0;
    return Kind != 0 ? Kind : GetDefaultCursorKind();
}

int GetHeldKey() { return HeldKey; }

bool IsKeyRepeated() { return KeyRepeated; }

CStopwatch& GetKeyRepeatStopwatch() { return KeyRepeatStopwatch; }

int GetLastMoveTick() { return LastMoveTick; }

int GetLongPressTick() { return LongPressTick; }

int GetLongPressCode() { return LongPressCode; }

TInputRoutingHooks& InputRoutingHooks() {
    // Built on first use, so it can be filled at any time during start-up. Both lens window hooks
    // must be set before the pointer moves in the help lens state.
    static TInputRoutingHooks Hooks;
    return Hooks;
}

void SetInputTreeForTests(CGUIComposite* Tree) { TestTree = Tree; }

CGUIComposite* GetInputTree() { return MainTree(); }
