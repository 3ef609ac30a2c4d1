/*
 * Swaps the store frame out of ModalWindow and back. SavedModalWindow and SubDialogOwner belong
 * together while a sub-dialog is up, and CloseStoreSubDialog must not be called without one.
 */
#include "dialogs/store_sub_dialogs.h"

#include <memory>

#include "app/input_routing.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/store_host.h"
#include "foundation/error.h"

namespace {
CStoreHost* SubDialogOwner = nullptr;
std::unique_ptr<CGUIComponent> SavedModalWindow;  // the store frame while its sub-dialog is the modal window
}  // namespace

CStoreHost* GetStoreSubDialogOwner() { return SubDialogOwner; }

void ShowStoreSubDialog(CStoreHost* Store, CGUIModalDialog* SubDialog) try {
    // Owned from the first line, so a failed check still deletes the dialog.
    std::unique_ptr<CGUIModalDialog> Owned(SubDialog);
    CHECK(Store != nullptr);
    // An open sub-dialog must go first, or the move below would save it in place of the store
    // frame.
    if (SubDialogOwner != nullptr) CloseStoreSubDialog(false, false, false);
    Store->releaseInnerCapture();
    SavedModalWindow = std::move(ModalWindow);
    SubDialogOwner = Store;
    ModalWindow = std::move(Owned);
    int Width = 0, Height = 0;
    DialogAreaSize()(Width, Height);
    CentreModalWindow(Width, Height);
}
PASS_ON()

void CloseStoreSubDialog(bool RefreshHistory, bool RefreshOffers, bool CloseStore) try {
    CHECK(SubDialogOwner != nullptr);
    RetireModalWindow();
    ModalWindow = std::move(SavedModalWindow);
    CStoreHost* Store = SubDialogOwner;
    // The frame is modal again before the store refreshes or closes.
    Store->refreshAfterSubDialog(RefreshHistory, RefreshOffers);
    if (CloseStore) Store->closeStore();
    SubDialogOwner = nullptr;
}
PASS_ON(RefreshHistory, RefreshOffers)

void ForgetStoreSubDialog() {
    SubDialogOwner = nullptr;
    SavedModalWindow.reset();
}
