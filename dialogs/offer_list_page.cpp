/*
 * Shows a category's offers as a list and turns the chosen line into a preview, a details page or
 * a purchase. setCategory fills the list and Offers in step, and handleEvent uses the selected
 * line as an index into Offers, so neither may change without the other. The two buttons stay
 * hidden until a line is chosen and are hidden again with each new category. The controller must
 * be set before an event arrives for a selected line.
 */
#include "dialogs/offer_list_page.h"

#include <algorithm>

#include "dialogs/store_confirmation_dialog.h"
#include "dialogs/store_purchase.h"
#include "foundation/error.h"
#include "graphics/formatted_text.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int OFFER_LIST_PAGE_PAGE_WIDTH = 350;
constexpr int OFFER_LIST_PAGE_PAGE_HEIGHT = 294;
constexpr int OFFER_LIST_PAGE_LIST_HEIGHT = 238;
constexpr int OFFER_LIST_PAGE_BUTTON_ROW_Y = 264;
constexpr int OFFER_LIST_PAGE_BUTTON_GAP = 10;
constexpr int TOOLTIP_WIDTH = 250;
constexpr int OFFER_LIST_PAGE_NOT_AVAILABLE = 1;
constexpr TTextStyle OFFER_LIST_PAGE_LABEL_STYLE{4, {144, 144, 144}, LEFT_ALIGN};

enum : int { OFFER_LIST_PAGE_BUY = 0, DETAILS = 1, LINE_CHOSEN = 2 };
enum : int {
    OFFER_LIST_PAGE_SKIN_BUY_UP = 23,
    OFFER_LIST_PAGE_SKIN_BUY_DOWN = 24,
    OFFER_LIST_PAGE_SKIN_BUTTON_UP = 19,
    OFFER_LIST_PAGE_SKIN_BUTTON_DOWN = 20
};
}  // namespace

// Only the description is wrapped; the reason for an unavailable offer is put in front as it
// stands. Every wrapped line, the last one included, ends in a line break.
std::string OfferTooltip(const TIngameShopOffer& Offer) {
    std::string Tooltip;
    if (Offer.Availability == OFFER_LIST_PAGE_NOT_AVAILABLE)
        Tooltip = "The product is not available for this character:\n" + Offer.UnavailableReason + "\n";
    for (const TFormattedText& Line : WrapFormattedText(MakeFormattedText(Offer.Description), TOOLTIP_WIDTH))
        Tooltip += JoinTextSections(Line) + "\n";
    return Tooltip;
}

COfferListPage::COfferListPage() {
    setSize(OFFER_LIST_PAGE_PAGE_WIDTH, OFFER_LIST_PAGE_PAGE_HEIGHT);
    appendChild(new CGUITextRectangle(OFFER_LIST_PAGE_LABEL_STYLE, "Products:", 0, 4));
    OfferList = new CGUIListbox(0, 19, OFFER_LIST_PAGE_PAGE_WIDTH, OFFER_LIST_PAGE_LIST_HEIGHT, this, LINE_CHOSEN,
                                nullptr, 0, true);
    appendChild(OfferList);
    auto* Buy = new CGUITextButton(STORE_BUY_NOW, OFFER_LIST_PAGE_SKIN_BUY_UP, OFFER_LIST_PAGE_SKIN_BUY_DOWN, nullptr,
                                   0, OFFER_LIST_PAGE_BUTTON_ROW_Y, this, OFFER_LIST_PAGE_BUY);
    Buy->setOffset(OFFER_LIST_PAGE_PAGE_WIDTH - Buy->getWidth(), OFFER_LIST_PAGE_BUTTON_ROW_Y);
    auto* Details = new CGUITextButton("Details", OFFER_LIST_PAGE_SKIN_BUTTON_UP, OFFER_LIST_PAGE_SKIN_BUTTON_DOWN,
                                       nullptr, 0, OFFER_LIST_PAGE_BUTTON_ROW_Y, this, DETAILS);
    // Counted from the right edge: with a buy button of 80 and a details button of 60 pixels, this
    // one starts at 350 - 80 - 60 - 10 = 200 and ends 10 before the other.
    Details->setOffset(OFFER_LIST_PAGE_PAGE_WIDTH - Buy->getWidth() - Details->getWidth() - OFFER_LIST_PAGE_BUTTON_GAP,
                       OFFER_LIST_PAGE_BUTTON_ROW_Y);
    BuyButton = new CGUISwitchableComponent<CGUITextButton>(Buy);
    appendChild(BuyButton);
    BuyButton->syncChildren();
    // Nothing is selected on a new page, so there is no offer the buttons could act on.
    BuyButton->hide();
    DetailsButton = new CGUISwitchableComponent<CGUITextButton>(Details);
    appendChild(DetailsButton);
    DetailsButton->syncChildren();
    DetailsButton->hide();
    update();
}

void COfferListPage::setCategory(const TIngameShopCategory& NewCategory) {
    Category = NewCategory;
    // The selection is dropped before the lines go, so that no index of the old category is left
    // to be applied to the new offers.
    OfferList->selectLine(-1);
    OfferList->clear();
    BuyButton->hide();
    DetailsButton->hide();
    Offers = Category.Offers;
    // The children's offers are added to the list and to Offers alike, so that their lines can be chosen too.
    const auto Own = [this](std::uint32_t Id) {
        // Compares ids with the category's own offers, not with the growing list. With own offers
        // 1 and 2 and a child holding 2 and 3, the page lists 1, 2, 3. Only direct children are
        // looked at, not their children.
        return std::any_of(Category.Offers.begin(), Category.Offers.end(),
                           [Id](const TIngameShopOffer& Offer) { return Offer.Id == Id; });
    };
    for (const TIngameShopCategory& Child : Category.Children)
        for (const TIngameShopOffer& Offer : Child.Offers)
            if (!Own(Offer.Id)) Offers.push_back(Offer);
    // One line for each entry in the same order, which is what lets a line number serve as an
    // index.
    for (const TIngameShopOffer& Offer : Offers) {
        OfferList->addTextLine(Offer.getListText());
        TListboxLine& Line = OfferList->getLine(OfferList->getNumberOfLines() - 1);
        Line.Tooltip = OfferTooltip(Offer);
        Line.ShowTooltip = true;
    }
}

void COfferListPage::handleEvent(int Event) {
    const int Line = OfferList->getSelectedLine();
    // Without a valid selection every event ends here, even an unknown one, before the controller
    // is checked.
    if (Line < 0 || Line >= int(Offers.size())) return;
    CHECK(Controller != nullptr);
    const TIngameShopOffer Offer = Offers[Line];  // a copy: a purchase may refill the page
    switch (Event) {
        case OFFER_LIST_PAGE_BUY:
            StartPurchase(Controller, Offer);
            break;
        case DETAILS:
            // The flag tells the two uses of selectOffer apart: false opens the offer's own page,
            // true further down only previews it beside the list.
            Controller->selectOffer(Offer, false);
            break;
        case LINE_CHOSEN:
            BuyButton->show();
            DetailsButton->show();
            Controller->selectOffer(Offer, true);
            // Runs for each chosen line, because the one buy button serves all offers and has to
            // be set up for the current one.
            SetBuyButton(*BuyButton->get(), Offer);
            break;
        default:
            THROW_ERROR("COfferList::handleEvent - Invalid event", "", Event);
    }
}
