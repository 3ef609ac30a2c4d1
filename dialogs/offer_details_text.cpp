/*
 * Builds the text and the buttons that the pages of a single offer have in common and carries out
 * what the buttons ask for. The text is made as coloured sections, wrapped to the list's width and
 * added line by line. The buttons send their events to the page, which has to hand them on to
 * HandleOfferPageEvent together with its controller, offer and category.
 */
#include "dialogs/offer_details_text.h"

#include "dialogs/store_confirmation_dialog.h"
#include "dialogs/store_main_view.h"
#include "dialogs/store_purchase.h"
#include "foundation/error.h"
#include "graphics/formatted_text.h"
#include "gui/composite.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "platform/wall_clock.h"

namespace {
constexpr int OFFER_DETAILS_TEXT_NOT_AVAILABLE = 1;
constexpr TColor UNAVAILABLE_COLOR(211, 60, 60);
// The details list keeps clear of its scroll bar by three of its widths.
constexpr int SCROLLBAR_WIDTH = 12;
constexpr int OFFER_DETAILS_TEXT_BUTTON_ROW_Y = 264;
constexpr int OFFER_DETAILS_TEXT_BUTTON_GAP = 10;

// These numbers tie the two button functions together: the buttons send them and
// HandleOfferPageEvent switches on them, so a page's own events need other values.
enum : int { OFFER_DETAILS_TEXT_BUY = 0, BACK = 1 };
enum : int {
    OFFER_DETAILS_TEXT_SKIN_BUY_UP = 23,
    OFFER_DETAILS_TEXT_SKIN_BUY_DOWN = 24,
    OFFER_DETAILS_TEXT_SKIN_BUTTON_UP = 19,
    OFFER_DETAILS_TEXT_SKIN_BUTTON_DOWN = 20
};
}  // namespace

TFormattedText MakeOfferDetailsText(const TIngameShopOffer& Offer) {
    TFormattedText Text;
    // The reason goes in front of the rest; an unavailable offer still shows its sale and
    // description below it.
    if (Offer.Availability == OFFER_DETAILS_TEXT_NOT_AVAILABLE)
        Text.add(MakeTextSection(
            "The product is not available for this character:\n" + Offer.UnavailableReason + "\n\n",
            UNAVAILABLE_COLOR));
    // Both conditions are needed: a lower price whose end has passed, or a running period without
    // a lower price, shows the description alone.
    if (Offer.Price < Offer.getRegularPrice() && Offer.SaleEnd > ReadWallClockSeconds())
        Text.add(MakeTextSection(Offer.getSaleEndText() + "\n" + Offer.getSalePriceText() + "\n\n" +
                                 Offer.Description));
    else
        Text.add(MakeTextSection(Offer.Description));
    return Text;
}

void FillOfferDetailsList(CGUIListbox& List, const TIngameShopOffer& Offer) {
    List.clear();
    // A list 350 pixels wide wraps its text at 350 - 36 = 314.
    const int Width = List.getWidth() - 3 * SCROLLBAR_WIDTH;
    for (const TFormattedText& Line : WrapFormattedText(MakeOfferDetailsText(Offer), Width)) {
        List.addTextLine(Line);
        // The line just added is the last one, hence the count less one.
        List.getLine(List.getNumberOfLines() - 1).Selectable = false;
    }
}

void AppendOfferPageButtons(CGUIComposite& Page, CGUITextButton*& BuyButton, CGUITextButton*& BackButton) {
    const int Width = Page.getWidth();
    BuyButton = new CGUITextButton(STORE_BUY_NOW, OFFER_DETAILS_TEXT_SKIN_BUY_UP, OFFER_DETAILS_TEXT_SKIN_BUY_DOWN,
                                   nullptr, 0, OFFER_DETAILS_TEXT_BUTTON_ROW_Y, &Page, OFFER_DETAILS_TEXT_BUY);
    // The button is placed again once it exists, since its width is needed for right alignment. On
    // a page 350 wide, a buy button of 80 starts at 270 and a back button of 60 at 200, which
    // leaves the gap of 10 between them.
    BuyButton->setOffset(Width - BuyButton->getWidth(), OFFER_DETAILS_TEXT_BUTTON_ROW_Y);
    Page.appendChild(BuyButton);
    BackButton = new CGUITextButton("Back", OFFER_DETAILS_TEXT_SKIN_BUTTON_UP, OFFER_DETAILS_TEXT_SKIN_BUTTON_DOWN,
                                    nullptr, 0, OFFER_DETAILS_TEXT_BUTTON_ROW_Y, &Page, BACK);
    BackButton->setOffset(Width - BuyButton->getWidth() - BackButton->getWidth() - OFFER_DETAILS_TEXT_BUTTON_GAP,
                          OFFER_DETAILS_TEXT_BUTTON_ROW_Y);
    Page.appendChild(BackButton);
}

void HandleOfferPageEvent(int Event, CMainViewController* Controller, const TIngameShopOffer& Offer,
                          const TIngameShopCategory& Category) {
    CHECK(Controller != nullptr);
    switch (Event) {
        case OFFER_DETAILS_TEXT_BUY:
            StartPurchase(Controller, Offer);
            break;
        case BACK:
            Controller->selectCategory(Category);
            break;
        default:
            THROW_ERROR("COfferList::handleEvent - Invalid event", "", Event);
    }
}
