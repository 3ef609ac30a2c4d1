#include "dialogs/offer_details_text.h"

#include "graphics/formatted_text.h"
#include "gui/listbox.h"
#include "platform/wall_clock.h"

namespace {
constexpr int NOT_AVAILABLE = 1;
constexpr TColor UNAVAILABLE_COLOR(211, 60, 60);
// The details list keeps clear of its scroll bar by three of its widths.
constexpr int SCROLLBAR_WIDTH = 12;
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
