// What the mouse and the open windows are busy with; the components read it to decide what a click means, and the
// game step drops the open modal dialog when it is none.
#pragma once

enum EActionState : int {
    ACTIONSTATE_NONE = 0,
    ACTIONSTATE_LEFT = 1,           // left button held
    ACTIONSTATE_RIGHT = 2,          // right button held
    ACTIONSTATE_BOTH = 3,           // both buttons held (only with the classic control)
    ACTIONSTATE_BOTH_RIGHT_UP = 4,  // both were held, the right one was released
    ACTIONSTATE_BOTH_LEFT_UP = 5,   // both were held, the left one was released
    ACTIONSTATE_DRAG = 6,           // an object is being dragged
    ACTIONSTATE_USE_WITH = 7,       // choosing the target of "use with"
    ACTIONSTATE_HOTKEY_OBJECT = 8,  // choosing the object for a hotkey
    ACTIONSTATE_TRADE_WITH = 9,     // choosing the player to trade with
    ACTIONSTATE_HELP_LENS = 10,     // the pointer shows help for what it is over
    ACTIONSTATE_DIALOG = 11,        // a dialog is the modal window
    ACTIONSTATE_CONTEXT_MENU = 12,  // a context menu is the modal window
};

EActionState GetActionState();
void SetActionState(EActionState State);

// The pointer shapes, drawn from the interface skins of the same numbers.
enum : int {
    CURSOR_ARROW = 1,
    CURSOR_RESIZE_NORTH_SOUTH = 2,
    CURSOR_TARGET = 4,  // choosing a target
    CURSOR_DRAG = 5,
    CURSOR_HELP_LENS = 6,
};

// The pointer shape the component under the mouse asks for: set to the arrow before every mouse move is routed,
// changed by a component while it handles the move.
int GetDefaultCursorKind();
void SetDefaultCursorKind(int Kind);
