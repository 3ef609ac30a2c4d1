#include "dialogs/bundle_offer_details_page.h"

namespace {
constexpr int PAGE_WIDTH = 350;
constexpr int PAGE_HEIGHT = 294;
}  // namespace

CBundleOfferDetailsPage::CBundleOfferDetailsPage() { setSize(PAGE_WIDTH, PAGE_HEIGHT); }

void CBundleOfferDetailsPage::setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory) {
    Offer = NewOffer;
    Category = NewCategory;
}
