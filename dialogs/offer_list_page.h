// The store's page of one category's offers: choosing a line previews the offer and shows "Details", which opens
// its page, and the buy button, which buys it or, when the coins fall short, opens the payment page.
#pragma once
#include <string>
#include <vector>

#include "dialogs/store_main_view.h"
#include "gui/composite.h"
#include "gui/switchable_component.h"

class CGUIListbox;
class CGUITextButton;

class COfferListPage : public CGUIComposite, public CMainViewComponent {
public:
    COfferListPage();
    // The category's offers, then those of its children that it does not list itself; every line can be chosen.
    void setCategory(const TIngameShopCategory& NewCategory);
    TIngameShopCategory getCategory() const { return Category; }
    void handleEvent(int Event) override;

    CGUIListbox* OfferList = nullptr;
    CGUISwitchableComponent<CGUITextButton>* BuyButton = nullptr;
    CGUISwitchableComponent<CGUITextButton>* DetailsButton = nullptr;
    std::vector<TIngameShopOffer> Offers;  // line i stands for entry i
    TIngameShopCategory Category;
};

// The tooltip of an offer's line: why it is not available, if so, then its description wrapped to 250 pixels.
std::string OfferTooltip(const TIngameShopOffer& Offer);
