// The store's page of one category's offers: choosing a line previews the offer, "Details" opens its page.
#pragma once
#include <vector>

#include "dialogs/store_main_view.h"
#include "gui/composite.h"
#include "gui/switchable_component.h"

class CGUIListbox;
class CGUITextButton;

class COfferListPage : public CGUIComposite, public CMainViewComponent {
public:
    COfferListPage();
    void setCategory(const TIngameShopCategory& NewCategory);
    TIngameShopCategory getCategory() const { return Category; }
    void handleEvent(int Event) override;

    CGUIListbox* OfferList = nullptr;
    CGUISwitchableComponent<CGUITextButton>* DetailsButton = nullptr;
    std::vector<TIngameShopOffer> Offers;
    TIngameShopCategory Category;
};
