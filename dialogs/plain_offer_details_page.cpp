/*
 * Lays out the page once and then fills it for the offer it is given. setOffer keeps its own
 * copies of the offer and its category, and handleEvent hands those copies to the shared
 * offer-page handler, so setOffer has to come before an event that needs a real offer.
 */
#include "dialogs/plain_offer_details_page.h"

#include "dialogs/offer_details_text.h"
#include "dialogs/store_purchase.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int PLAIN_OFFER_DETAILS_PAGE_PAGE_WIDTH = 350;
constexpr int PLAIN_OFFER_DETAILS_PAGE_PAGE_HEIGHT = 294;
constexpr int PLAIN_OFFER_DETAILS_PAGE_DETAILS_HEIGHT = 238;
constexpr TTextStyle PLAIN_OFFER_DETAILS_PAGE_LABEL_STYLE{4, {144, 144, 144}, LEFT_ALIGN};
}  // namespace

CPlainOfferDetailsPage::CPlainOfferDetailsPage() {
    setSize(PLAIN_OFFER_DETAILS_PAGE_PAGE_WIDTH, PLAIN_OFFER_DETAILS_PAGE_PAGE_HEIGHT);
    appendChild(new CGUITextRectangle(PLAIN_OFFER_DETAILS_PAGE_LABEL_STYLE, "Details:", 0, 4));
    // The list spans 19 to 257, which leaves 37 of the page's 294 pixels below it.
    DetailsList = new CGUIListbox(0, 19, PLAIN_OFFER_DETAILS_PAGE_PAGE_WIDTH, PLAIN_OFFER_DETAILS_PAGE_DETAILS_HEIGHT,
                                  nullptr, 0, nullptr, 0, true);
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
