/*
 * Builds the page's fixed layout once in the constructor and refills it in setOffer each time an
 * offer is shown. setOffer copies the offer and its category into the page, because a button event
 * carries only a number and handleEvent must answer it from those copies. The lists and buttons
 * stay in place for the life of the page; only their contents change.
 */
#include "dialogs/bundle_offer_details_page.h"

#include "dialogs/offer_details_text.h"
#include "dialogs/store_purchase.h"
#include "graphics/formatted_text.h"
#include "gui/image_listbox.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int BUNDLE_OFFER_DETAILS_PAGE_PAGE_WIDTH = 350;
constexpr int BUNDLE_OFFER_DETAILS_PAGE_PAGE_HEIGHT = 294;
constexpr int BUNDLE_OFFER_DETAILS_PAGE_DETAILS_HEIGHT = 103;
constexpr int PRODUCTS_LABEL_Y = 124;
constexpr int PRODUCTS_Y = 140;
// The product list ends at 140 + 117 = 257, so 37 of the page's 294 units stay free below it.
constexpr int PRODUCTS_HEIGHT = 117;
constexpr int PRODUCT_IMAGE_SIZE = 64;
constexpr TTextStyle BUNDLE_OFFER_DETAILS_PAGE_LABEL_STYLE{4, {144, 144, 144}, LEFT_ALIGN};
}  // namespace

CBundleOfferDetailsPage::CBundleOfferDetailsPage() {
    setSize(BUNDLE_OFFER_DETAILS_PAGE_PAGE_WIDTH, BUNDLE_OFFER_DETAILS_PAGE_PAGE_HEIGHT);
    appendChild(new CGUITextRectangle(BUNDLE_OFFER_DETAILS_PAGE_LABEL_STYLE, "Details:", 0, 4));
    DetailsList = new CGUIListbox(0, 19, BUNDLE_OFFER_DETAILS_PAGE_PAGE_WIDTH, BUNDLE_OFFER_DETAILS_PAGE_DETAILS_HEIGHT,
                                  nullptr, 0, nullptr, 0, true);
    appendChild(DetailsList);
    appendChild(
        new CGUITextRectangle(BUNDLE_OFFER_DETAILS_PAGE_LABEL_STYLE, "This package contains:", 0, PRODUCTS_LABEL_Y));
    ProductList = new CGUIImageListbox(0, PRODUCTS_Y, BUNDLE_OFFER_DETAILS_PAGE_PAGE_WIDTH, PRODUCTS_HEIGHT, nullptr, 0,
                                       nullptr, 0, true, PRODUCT_IMAGE_SIZE);
    appendChild(ProductList);
    AppendOfferPageButtons(*this, BuyButton, BackButton);
    update();
}

void CBundleOfferDetailsPage::setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory) {
    Offer = NewOffer;
    Category = NewCategory;
    FillOfferDetailsList(*DetailsList, Offer);
    ProductList->clear();
    for (const TIngameShopProduct& Product : Offer.Products) {
        // A product without pictures still gets its line, with an empty image name.
        ProductList->addImageLine(Product.Images.empty() ? std::string() : Product.Images.front(),
                                  MakeFormattedText(Product.Name));
        // The line just added is the last one: after the third product this is getLine(2). The
        // reference is fetched anew for each product and not kept across the next addImageLine.
        TListboxLine& Line = ProductList->getLine(ProductList->getNumberOfLines() - 1);
        Line.Tooltip = Product.Description;
        Line.ShowTooltip = true;
    }
    SetBuyButton(*BuyButton, Offer);
}

void CBundleOfferDetailsPage::handleEvent(int Event) {
    HandleOfferPageEvent(Event, Controller, Offer, Category);
}
