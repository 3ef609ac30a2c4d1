// The question before a purchase, shown as a store sub-dialog: the offer in a details panel, "Yes" buys it, "No"
// goes back to the store, Escape closes the store as well. A check mark on "Yes" stops the question from coming.
#pragma once
#include "chat/ingame_shop.h"
#include "gui/composite.h"

class CGUICheckbox;
class CGUIModalDialog;
class CIngameShopDialog;

class CIngameShopConfirmationDialog : public CGUIComposite {
public:
    CIngameShopConfirmationDialog(const TIngameShopOffer& _Offer, CIngameShopDialog* _Store);
    void handleEvent(int Event) override;
    void handleKey(int Key) override;

    CGUICheckbox* DoNotAskCheckbox = nullptr;
    TIngameShopOffer Offer;
    CIngameShopDialog* Store = nullptr;  // shows this sub-dialog; not owned
};

// "Confirmation of Purchase" with "Yes" and "No"; the caller takes ownership.
CGUIModalDialog* MakePurchaseConfirmationDialog(const TIngameShopOffer& Offer, CIngameShopDialog* Store);
