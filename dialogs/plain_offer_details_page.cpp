#include "dialogs/plain_offer_details_page.h"

namespace {
constexpr int PAGE_WIDTH = 350;
constexpr int PAGE_HEIGHT = 294;
}  // namespace

CPlainOfferDetailsPage::CPlainOfferDetailsPage() { setSize(PAGE_WIDTH, PAGE_HEIGHT); }

void CPlainOfferDetailsPage::setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory) {
    Offer = NewOffer;
    Category = NewCategory;
}
