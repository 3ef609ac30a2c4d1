// The creators that turn internal messages into dialogs, and the one table that names the creator of each message
// type that opens a dialog.
#pragma once
#include <string>

#include "app/game_step.h"

class CGUIComponent;
class CGUIModalDialog;

// What the dialogs reach outside themselves; start-up installs the program's, tests their own.
struct TDialogServices {
    CGUIComponent* (*MainWindow)() = nullptr;  // the receiver of the main window's events; none: the frame's
    void (*OpenURL)(const char* Address) = nullptr;
    const char* (*WebHost)() = nullptr;                    // the operator's web host, for the official website
    void (*CloseContentWindow)(int Identifier) = nullptr;  // a side panel of the main window
};
TDialogServices& DialogServices();
// The operator's web site, "https://<host>/".
std::string WebsiteAddress();
// Hands the address to the installed opener; nothing without one.
void OpenWebAddress(const char* Address);

// The main window's events that the dialogs send.
enum : int {
    MAINWINDOW_CLOSE_DIALOG = 2,
    MAINWINDOW_QUIT = 7,
    MAINWINDOW_ABORT_CONNECTION = 29,
    MAINWINDOW_COPY_LINK = 33,
    MAINWINDOW_EXPORT = 409,
    MAINWINDOW_LOGOUT = 506,
    MAINWINDOW_RESUME = 510,
    MAINWINDOW_RESUME_AND_STORE = 920,
};

namespace DialogFactory {
// The dialog for the message, or null when the message opens none: a type without a row in the table is logged.
// The game step's request carries the words it chose for the dialogs it words itself.
CGUIModalDialog* createDialog(const TDialogRequest& Order);
// The game step's dialog hook.
CGUIComponent* createDialogForGameStep(TDialogRequest& Request);
// Whether the table has a row for the type.
bool hasCreator(int Type);

CGUIModalDialog* createMessageDialog(const char* Caption, const char* Text);
CGUIModalDialog* createFormattedMessageDialog(const char* Caption, const char* Text);
CGUIModalDialog* createConnectionLostDialog();
// The no event is always 2; both go to the main window.
CGUIModalDialog* createYesNoDialog(const char* Caption, const char* Text, int YesEvent);
// Logout, Cancel or Exit when the window is closed in the game.
CGUIModalDialog* createExitDialog();
// Kind 1 states the reduction of the penalty, 100 minus RemainingPenalty percent.
CGUIModalDialog* createDeathDialog(int Kind, int RemainingPenalty);
CGUIModalDialog* createInfoDialog();
// The report wizard at a step; step 0 starts a new report with the context that came along. Null when nothing
// opens: a step without a body, a report within 600 seconds of the last one, or no report to fill in.
CGUIModalDialog* createReportDialog(int Step, bool ContextCame);
// The authenticator token; cancelling drops the queue's front message when it has type DropType.
CGUIModalDialog* createTokenDialog(int DropType);
// The market's offers dialog and its own offers dialog.
CGUIModalDialog* createMarketOffersDialog();
CGUIModalDialog* createMyOffersDialog();
// The options hub and its settings dialogs.
CGUIModalDialog* createOptionsDialog();
CGUIModalDialog* createGeneralOptionsDialog();
CGUIModalDialog* createConsoleOptionsDialog();
CGUIModalDialog* createGraphicsOptionsDialog();
CGUIModalDialog* createAdvancedGraphicsOptionsDialog();
// The hotkey editor with an object picked for its waiting hotkey (type 0: none).
CGUIModalDialog* createHotkeyOptionsDialog(int ObjectType, int ObjectData);
// The name prompt for a copy of the named preset's records.
CGUIModalDialog* createCloneHotkeyPresetDialog(const char* PresetName);
// The question before the named preset is removed.
CGUIModalDialog* createWarningDialog(const char* PresetName);
}  // namespace DialogFactory

// The text of the death dialog for a kind and the remaining penalty in percent.
std::string DeathText(int Kind, int RemainingPenalty);
