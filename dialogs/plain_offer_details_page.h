// The store's page of one offer in full; it keeps the category the offer was chosen from.
#pragma once
#include "dialogs/store_main_view.h"
#include "gui/composite.h"

class CPlainOfferDetailsPage : public CGUIComposite, public CMainViewComponent {
public:
    CPlainOfferDetailsPage();
    void setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory);

    TIngameShopOffer Offer;
    TIngameShopCategory Category;
};
