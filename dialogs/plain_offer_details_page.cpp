#include "dialogs/plain_offer_details_page.h"

#include "dialogs/offer_details_text.h"
#include "dialogs/store_purchase.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int PAGE_WIDTH = 350;
constexpr int PAGE_HEIGHT = 294;
constexpr int DETAILS_HEIGHT = 238;
constexpr TTextStyle LABEL_STYLE{4, {144, 144, 144}, LEFT_ALIGN};
}  // namespace

CPlainOfferDetailsPage::CPlainOfferDetailsPage() {
    setSize(PAGE_WIDTH, PAGE_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Details:", 0, 4));
    DetailsList = new CGUIListbox(0, 19, PAGE_WIDTH, DETAILS_HEIGHT, nullptr, 0, nullptr, 0, true);
    appendChild(DetailsList);
    AppendOfferPageButtons(*this, BuyButton, BackButton);
    update();
}

void CPlainOfferDetailsPage::setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory) {
    Offer = NewOffer;
    Category = NewCategory;
    FillOfferDetailsList(*DetailsList, Offer);
    SetBuyButton(*BuyButton, Offer);
}

void CPlainOfferDetailsPage::handleEvent(int Event) {
    HandleOfferPageEvent(Event, Controller, Offer, Category);
}
