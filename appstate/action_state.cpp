/*
 * Holds the current action state and pointer shape as plain values; the setters check nothing and
 * trigger nothing else.
 */
#include "appstate/action_state.h"

namespace {
EActionState ActionState = ACTIONSTATE_NONE;
int DefaultCursorKind = CURSOR_ARROW;
}  // namespace

EActionState GetActionState() { return ActionState; }

void SetActionState(EActionState State) { ActionState = State; }

int GetDefaultCursorKind() { return DefaultCursorKind; }

void SetDefaultCursorKind(int Kind) { DefaultCursorKind = Kind; }
