/*
 * Shows the question and turns single keys into an event for one of two receivers, or into plain
 * closing. The creator chooses receivers and events, so the logout and the exit themselves happen
 * there.
 */
#include "dialogs/exit_dialog.h"

#include "appstate/action_state.h"
#include "platform/key_codes.h"

CExitDialog::CExitDialog(const TTextStyle& Style, CGUIComponent* LogoutReceiver, int LogoutEvent,
                         CGUIComponent* ExitReceiver, int ExitEvent)
    : CGUITextRectangle(Style, EXIT_DIALOG_TEXT),
      LogoutTarget(LogoutReceiver, LogoutEvent),
      ExitTarget(ExitReceiver, ExitEvent) {}

void CExitDialog::handleKey(int Key) {
    switch (Key) {
        case KEY_ENTER:
        case 'l':
        case 'L':
            // The logout event goes out first, while the dialog is still the current action.
            LogoutTarget.send();
            SetActionState(ACTIONSTATE_NONE);
            break;
        case 'e':
        case 'E':
            // The program ends; the dialog goes with it.
            ExitTarget.send();
            break;
        case KEY_ESCAPE:
        case 'c':
        case 'C':
            SetActionState(ACTIONSTATE_NONE);
            break;
        default:
            break;
    }
}
