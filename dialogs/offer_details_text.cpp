#include "dialogs/offer_details_text.h"

#include "dialogs/store_main_view.h"
#include "dialogs/store_purchase.h"
#include "foundation/error.h"
#include "graphics/formatted_text.h"
#include "gui/composite.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "platform/wall_clock.h"

namespace {
constexpr int NOT_AVAILABLE = 1;
constexpr TColor UNAVAILABLE_COLOR(211, 60, 60);
// The details list keeps clear of its scroll bar by three of its widths.
constexpr int SCROLLBAR_WIDTH = 12;
constexpr int BUTTON_ROW_Y = 264;
constexpr int BUTTON_GAP = 10;

enum : int { BUY = 0, BACK = 1 };
enum : int { SKIN_BUY_UP = 23, SKIN_BUY_DOWN = 24, SKIN_BUTTON_UP = 19, SKIN_BUTTON_DOWN = 20 };
}  // namespace

TFormattedText MakeOfferDetailsText(const TIngameShopOffer& Offer) {
    TFormattedText Text;
    if (Offer.Availability == NOT_AVAILABLE)
        Text.add(MakeTextSection(
            "The product is not available for this character:\n" + Offer.UnavailableReason + "\n\n",
            UNAVAILABLE_COLOR));
    if (Offer.Price < Offer.getRegularPrice() && Offer.SaleEnd > ReadWallClockSeconds())
        Text.add(MakeTextSection(Offer.getSaleEndText() + "\n" + Offer.getSalePriceText() + "\n\n" +
                                 Offer.Description));
    else
        Text.add(MakeTextSection(Offer.Description));
    return Text;
}

void FillOfferDetailsList(CGUIListbox& List, const TIngameShopOffer& Offer) {
    List.clear();
    const int Width = List.getWidth() - 3 * SCROLLBAR_WIDTH;
    for (const TFormattedText& Line : WrapFormattedText(MakeOfferDetailsText(Offer), Width)) {
        List.addTextLine(Line);
        List.getLine(List.getNumberOfLines() - 1).Selectable = false;
    }
}

void AppendOfferPageButtons(CGUIComposite& Page, CGUITextButton*& BuyButton, CGUITextButton*& BackButton) {
    const int Width = Page.getWidth();
    BuyButton = new CGUITextButton(STORE_BUY_NOW, SKIN_BUY_UP, SKIN_BUY_DOWN, nullptr, 0, BUTTON_ROW_Y, &Page, BUY);
    BuyButton->setOffset(Width - BuyButton->getWidth(), BUTTON_ROW_Y);
    Page.appendChild(BuyButton);
    BackButton = new CGUITextButton("Back", SKIN_BUTTON_UP, SKIN_BUTTON_DOWN, nullptr, 0, BUTTON_ROW_Y, &Page, BACK);
    BackButton->setOffset(Width - BuyButton->getWidth() - BackButton->getWidth() - BUTTON_GAP, BUTTON_ROW_Y);
    Page.appendChild(BackButton);
}

void HandleOfferPageEvent(int Event, CMainViewController* Controller, const TIngameShopOffer& Offer,
                          const TIngameShopCategory& Category) {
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
