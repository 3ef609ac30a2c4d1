// The question before a purchase, shown as a store sub-dialog: the offer in a details panel, "Yes" buys it, "No"
// goes back to the store, Escape closes the store as well. A check mark on "Yes" stops the question from coming.
#pragma once
#include "chat/ingame_shop.h"
#include "gui/composite.h"

class CGUICheckbox;
class CGUIModalDialog;
class CMainViewController;
class CStoreHost;

class CIngameShopConfirmationDialog : public CGUIComposite {
public:
    CIngameShopConfirmationDialog(const TIngameShopOffer& _Offer, CStoreHost* _Store);
    void handleEvent(int Event) override;
    void handleKey(int Key) override;

    CGUICheckbox* DoNotAskCheckbox = nullptr;
    TIngameShopOffer Offer;
    CStoreHost* Store = nullptr;  // shows this sub-dialog; not owned
};

// A buy button's purchase. The offer costs more than the coins: the payment page, nothing bought. Else this question
// first while the player wants to be asked, or the purchase at once. Controller is the store dialog.
void StartPurchase(CMainViewController* Controller, const TIngameShopOffer& Offer);
// "Confirmation of Purchase" with "Yes" and "No"; the caller takes ownership.
CGUIModalDialog* MakePurchaseConfirmationDialog(const TIngameShopOffer& Offer, CStoreHost* Store);
