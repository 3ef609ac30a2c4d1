// What the mouse and the open windows are busy with; the game step drops the open modal dialog when it is none.
#pragma once

enum EActionState : int {
    ACTIONSTATE_NONE = 0,
    ACTIONSTATE_DIALOG = 11,        // a dialog is the modal window
    ACTIONSTATE_CONTEXT_MENU = 12,  // a context menu is the modal window
};

EActionState GetActionState();
void SetActionState(EActionState State);

enum : int { CURSOR_ARROW = 1, CURSOR_RESIZE_NORTH_SOUTH = 2 };

// The pointer shape the component under the mouse asks for: set to the arrow before every mouse move is routed,
// changed by a component while it handles the move.
int GetDefaultCursorKind();
void SetDefaultCursorKind(int Kind);
