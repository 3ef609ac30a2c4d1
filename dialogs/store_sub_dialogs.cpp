#include "dialogs/store_sub_dialogs.h"

#include <memory>

#include "app/input_routing.h"
#include "dialogs/ingame_shop_dialog.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"

namespace {
CIngameShopDialog* SubDialogOwner = nullptr;
std::unique_ptr<CGUIComponent> SavedModalWindow;  // the store frame while its sub-dialog is the modal window

// Down to the innermost composite of the store that holds a capture, whose chain then goes up to the store.
void ReleaseInnerCapture(CGUIComposite& Store) {
    CGUIComposite* Current = &Store;
    while (auto* Inner = dynamic_cast<CGUIComposite*>(Current->getCapture())) {
        if (Inner->getCapture() == nullptr) break;
        Current = Inner;
    }
    if (CGUIComponent* Captured = Current->getCapture()) Current->releaseCapture(Captured);
}
}  // namespace

CIngameShopDialog* GetStoreSubDialogOwner() { return SubDialogOwner; }

void ShowStoreSubDialog(CIngameShopDialog* Store, CGUIModalDialog* SubDialog) try {
    std::unique_ptr<CGUIModalDialog> Owned(SubDialog);
    CHECK(Store != nullptr);
    if (SubDialogOwner != nullptr) CloseStoreSubDialog(false, false, false);
    ReleaseInnerCapture(*Store);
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
    CIngameShopDialog* Store = SubDialogOwner;
    Store->refreshAfterSubDialog(RefreshHistory, RefreshOffers);
    if (CloseStore) Store->handleEvent(STORE_CLOSE);
    SubDialogOwner = nullptr;
}
PASS_ON(RefreshHistory, RefreshOffers)

void ForgetStoreSubDialog() {
    SubDialogOwner = nullptr;
    SavedModalWindow.reset();
}
