#include "dialogs/bundle_offer_details_page.h"

#include "dialogs/offer_details_text.h"
#include "dialogs/store_purchase.h"
#include "foundation/error.h"
#include "graphics/formatted_text.h"
#include "gui/image_listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int PAGE_WIDTH = 350;
constexpr int PAGE_HEIGHT = 294;
constexpr int DETAILS_HEIGHT = 103;
constexpr int PRODUCTS_LABEL_Y = 124;
constexpr int PRODUCTS_Y = 140;
constexpr int PRODUCTS_HEIGHT = 117;
constexpr int PRODUCT_IMAGE_SIZE = 64;
constexpr int BUTTON_ROW_Y = 264;
constexpr int BUTTON_GAP = 10;
constexpr TTextStyle LABEL_STYLE{4, {144, 144, 144}, LEFT_ALIGN};

enum : int { BUY = 0, BACK = 1 };
enum : int { SKIN_BUY_UP = 23, SKIN_BUY_DOWN = 24, SKIN_BUTTON_UP = 19, SKIN_BUTTON_DOWN = 20 };
}  // namespace

CBundleOfferDetailsPage::CBundleOfferDetailsPage() {
    setSize(PAGE_WIDTH, PAGE_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Details:", 0, 4));
    DetailsList = new CGUIListbox(0, 19, PAGE_WIDTH, DETAILS_HEIGHT, nullptr, 0, nullptr, 0, true);
    appendChild(DetailsList);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "This package contains:", 0, PRODUCTS_LABEL_Y));
    ProductList = new CGUIImageListbox(0, PRODUCTS_Y, PAGE_WIDTH, PRODUCTS_HEIGHT, nullptr, 0, nullptr, 0, true,
                                       PRODUCT_IMAGE_SIZE);
    appendChild(ProductList);
    BuyButton = new CGUITextButton(STORE_BUY_NOW, SKIN_BUY_UP, SKIN_BUY_DOWN, nullptr, 0, BUTTON_ROW_Y, this, BUY);
    BuyButton->setOffset(PAGE_WIDTH - BuyButton->getWidth(), BUTTON_ROW_Y);
    appendChild(BuyButton);
    BackButton = new CGUITextButton("Back", SKIN_BUTTON_UP, SKIN_BUTTON_DOWN, nullptr, 0, BUTTON_ROW_Y, this, BACK);
    BackButton->setOffset(PAGE_WIDTH - BuyButton->getWidth() - BackButton->getWidth() - BUTTON_GAP, BUTTON_ROW_Y);
    appendChild(BackButton);
    update();
}

void CBundleOfferDetailsPage::setOffer(const TIngameShopOffer& NewOffer, const TIngameShopCategory& NewCategory) {
    Offer = NewOffer;
    Category = NewCategory;
    FillOfferDetailsList(*DetailsList, Offer);
    ProductList->clear();
    for (const TIngameShopProduct& Product : Offer.Products) {
        ProductList->addImageLine(Product.Images.empty() ? std::string() : Product.Images.front(),
                                  MakeFormattedText(Product.Name));
        TListboxLine& Line = ProductList->getLine(ProductList->getNumberOfLines() - 1);
        Line.Tooltip = Product.Description;
        Line.ShowTooltip = true;
    }
    SetBuyButton(*BuyButton, Offer);
}

void CBundleOfferDetailsPage::handleEvent(int Event) {
    CHECK(Controller != nullptr);
    switch (Event) {
        case BUY:
            StartPurchase(Controller, Offer);
            break;
        case BACK:
            Controller->selectCategory(Category);
            break;
        default:
            THROW_ERROR("COfferList::handleEvent - Invalid event", "", Event);
    }
}
