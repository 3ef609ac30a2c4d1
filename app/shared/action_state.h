// What the mouse and the open windows are busy with; the game step drops the open modal dialog when it is none.
#pragma once

enum EActionState : int {
    ACTIONSTATE_NONE = 0,
};

EActionState GetActionState();
void SetActionState(EActionState State);
