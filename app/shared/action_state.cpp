/*
 * Keeps one process-wide action state that callers read and overwrite unchecked.
 */
#include "app/shared/action_state.h"

namespace {
EActionState ActionState = ACTIONSTATE_NONE;
}

EActionState GetActionState() { return ActionState; }

void SetActionState(EActionState State) { ActionState = State; }
