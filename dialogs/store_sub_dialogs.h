// The store's sub-dialogs: a question or message of the store takes the store frame's place as the modal window
// while the store stays alive behind it, and gives the place back when it closes.
#pragma once

class CGUIModalDialog;
class CStoreHost;

// The store showing a sub-dialog, else null.
CStoreHost* GetStoreSubDialogOwner();
// Closes a sub-dialog shown before without refreshing anything, releases a mouse capture inside the store, and
// makes SubDialog the modal window, centred.
void ShowStoreSubDialog(CStoreHost* Store, CGUIModalDialog* SubDialog);  // takes ownership of SubDialog
// Gives the store frame its place back; the sub-dialog is deleted once the event that closes it has run. Then asks
// the server again for a shown history or the chosen category's offers, and with CloseStore closes the store too.
void CloseStoreSubDialog(bool RefreshHistory, bool RefreshOffers, bool CloseStore);
// Whoever deletes the modal window while a sub-dialog shows calls this: the saved store frame goes with it.
void ForgetStoreSubDialog();
