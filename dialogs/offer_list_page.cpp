#include "dialogs/offer_list_page.h"

#include "foundation/error.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int PAGE_WIDTH = 350;
constexpr int PAGE_HEIGHT = 294;
constexpr int BUTTON_ROW_Y = 264;
constexpr int BUTTON_GAP = 10;
constexpr TTextStyle LABEL_STYLE{4, {144, 144, 144}, LEFT_ALIGN};

enum : int { DETAILS = 1, LINE_CHOSEN = 2 };
enum : int { SKIN_BUTTON_UP = 19, SKIN_BUTTON_DOWN = 20 };
}  // namespace

COfferListPage::COfferListPage() {
    setSize(PAGE_WIDTH, PAGE_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Products:", 0, 4));
    OfferList = new CGUIListbox(0, 19, PAGE_WIDTH, 238, this, LINE_CHOSEN, nullptr, 0, true);
    appendChild(OfferList);
    auto* Details = new CGUITextButton("Details", SKIN_BUTTON_UP, SKIN_BUTTON_DOWN, nullptr, 0, BUTTON_ROW_Y, this,
                                       DETAILS);
    Details->setOffset(PAGE_WIDTH - Details->getWidth() - BUTTON_GAP - Details->getWidth(), BUTTON_ROW_Y);
    DetailsButton = new CGUISwitchableComponent<CGUITextButton>(Details);
    appendChild(DetailsButton);
    DetailsButton->syncChildren();
    DetailsButton->hide();
    update();
}

void COfferListPage::setCategory(const TIngameShopCategory& NewCategory) {
    Category = NewCategory;
    OfferList->selectLine(-1);
    OfferList->clear();
    DetailsButton->hide();
    Offers = Category.Offers;
    for (const TIngameShopOffer& Offer : Offers) OfferList->addTextLine(Offer.getListText());
}

void COfferListPage::handleEvent(int Event) {
    const int Line = OfferList->getSelectedLine();
    if (Line < 0 || Line >= int(Offers.size())) return;
    CHECK(Controller != nullptr);
    switch (Event) {
        case DETAILS:
            Controller->selectOffer(Offers[Line], false);
            break;
        case LINE_CHOSEN:
            DetailsButton->show();
            Controller->selectOffer(Offers[Line], true);
            break;
        default:
            THROW_ERROR("COfferList::handleEvent - Invalid event", "", Event);
    }
}
