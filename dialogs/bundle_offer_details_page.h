// The store's page of an offer that bundles several products: its details text, the products with their pictures,
// the buy button and "Back" to the category the offer was chosen from, which the page keeps.
#pragma once
#include "dialogs/store_main_view.h"
#include "gui/composite.h"

class CGUIImageListbox;
class CGUIListbox;
class CGUITextButton;

class CBundleOfferDetailsPage : public CGUIComposite, public CMainViewComponent {
public:
    CBundleOfferDetailsPage();
    void setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory);
    void handleEvent(int Event) override;

    CGUITextButton* BuyButton = nullptr;
    CGUIListbox* DetailsList = nullptr;
    CGUIImageListbox* ProductList = nullptr;
    CGUITextButton* BackButton = nullptr;
    TIngameShopOffer Offer;
    TIngameShopCategory Category;
};
