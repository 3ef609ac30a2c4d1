#include "app/status.h"

#include "appstate/action_state.h"
#include "appstate/preferences.h"

void InitStatus(bool GameMaster) {
    Preferences.GameMaster = GameMaster;
    SetActionState(ACTIONSTATE_NONE);
}

void ExitStatus() { SetActionState(ACTIONSTATE_NONE); }
