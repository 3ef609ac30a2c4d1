// The store's page of one offer in full that bundles several products; it keeps the category the offer was chosen from.
#pragma once
#include "dialogs/store_main_view.h"
#include "gui/composite.h"

class CBundleOfferDetailsPage : public CGUIComposite, public CMainViewComponent {
public:
    CBundleOfferDetailsPage();
    void setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory);

    TIngameShopOffer Offer;
    TIngameShopCategory Category;
};
