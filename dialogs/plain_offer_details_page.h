// The store's page of one offer in full: its details text, the buy button and "Back" to the category the offer
// was chosen from, which the page keeps.
#pragma once
#include "dialogs/store_main_view.h"
#include "gui/composite.h"

class CGUIListbox;
class CGUITextButton;

class CPlainOfferDetailsPage : public CGUIComposite, public CMainViewComponent {
public:
    CPlainOfferDetailsPage();
    void setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory);
    void handleEvent(int Event) override;

    CGUIListbox* DetailsList = nullptr;
    CGUITextButton* BuyButton = nullptr;
    CGUITextButton* BackButton = nullptr;
    TIngameShopOffer Offer;
    TIngameShopCategory Category;
};
