#include "app/status.h"

#include "app/shared/action_state.h"
#include "app/shared/preferences.h"

void InitStatus(bool GameMaster) {
    Preferences.GameMaster = GameMaster;
    SetActionState(ACTIONSTATE_NONE);
}

void ExitStatus() { SetActionState(ACTIONSTATE_NONE); }
