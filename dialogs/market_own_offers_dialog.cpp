/*
 * Shows the player's own market offers in two stacked lists, sell above buy, and switches them
 * between current offers and history. Lists aren't filled when a request goes out: opening or
 * switching mode clears the stored offers and sends a browse request, and the poll at the start of
 * a later draw copies the stored offers into the lists once their update flag is reported.
 * Cancelling sends the ID of the selected offer and raises MarketRequestPending, which keeps both
 * Cancel buttons disabled until it is cleared.
 */
#include "dialogs/market_own_offers_dialog.h"

#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "chat/market_state.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/market_browse_offers_dialog.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"

namespace {
constexpr int MARKET_OWN_OFFERS_BODY_WIDTH = 512, MARKET_OWN_OFFERS_BODY_HEIGHT = 356;
// The halves fill the body exactly: the sell list spans y 24 to 168, the buy label starts 20 below
// it at 188, and the buy list runs from 212 to 212 + 144 = 356, the body height. Change these
// numbers together.
constexpr int MARKET_OWN_OFFERS_LIST_HEIGHT = 144, BUY_LABEL_Y = 188, BUY_LIST_Y = 212;
}  // namespace

CMarketOwnOffersDialog::CMarketOwnOffersDialog() {
    setSize(MARKET_OWN_OFFERS_BODY_WIDTH, MARKET_OWN_OFFERS_BODY_HEIGHT);
    MarketWindow = MARKET_WINDOW_OWN_OFFERS;
    for (const bool IsBuy : {false, true}) {
        const int LabelY = IsBuy ? BUY_LABEL_Y : 0;
        const int ListY = IsBuy ? BUY_LIST_Y : 24;
        const char* Text = IsBuy ? "Buy Offers:" : "Sell Offers:";
        auto* Label = new CGUITextRectangle(LABEL_STYLE, Text, 0, LabelY + 4);
        // Measured from the text without a count; the extra 100 leaves room for fillOfferLists to
        // turn "Sell Offers:" into "Sell Offers (12):".
        Label->setSize(Label->getWidth() + 100, Label->getHeight());
        appendChild(Label);
        auto* Cancel = new CGUITextButton(0, LabelY, "Cancel", this,
                                          IsBuy ? MARKET_EVENT_BUY_ACCEPT : MARKET_EVENT_SELL_ACCEPT, nullptr);
        // The button's width is known only after construction, so it is created at x 0 and then
        // moved flush with the right edge.
        Cancel->setOffset(MARKET_OWN_OFFERS_BODY_WIDTH - Cancel->getWidth(), LabelY);
        appendChild(Cancel);
        auto* List = new CGUIListbox(0, ListY, MARKET_OWN_OFFERS_BODY_WIDTH, MARKET_OWN_OFFERS_LIST_HEIGHT, nullptr, 0,
                                     nullptr, 0, true);
        appendChild(List);
        (IsBuy ? BuyLabel : SellLabel) = Label;
        (IsBuy ? BuyCancel : SellCancel) = Cancel;
        (IsBuy ? BuyList : SellList) = List;
    }
    // Must follow the loop, as it dereferences both Cancel pointers.
    updateCancelButtons();
    // Emptied before the request, as when switching modes: an answer without offers then shows the counts of 0,
    // and offers that ended since the last look are not shown again.
    ClearMarketOfferList(MARKETOFFERTYPE_OWNOFFER, true);
    ClearMarketOfferList(MARKETOFFERTYPE_OWNOFFER, false);
    SendBrowseMarket(MARKETOFFERTYPE_OWNOFFER, 0);
}

CMarketOwnOffersDialog::~CMarketOwnOffersDialog() {
    // Reset only while it still names this dialog, so a value set for another market window
    // survives this destructor.
    if (MarketWindow == MARKET_WINDOW_OWN_OFFERS) MarketWindow = MARKET_WINDOW_NONE;
}

int CMarketOwnOffersDialog::shownKind() const {
    return CurrentOffersMode ? MARKETOFFERTYPE_OWNOFFER : MARKETOFFERTYPE_HISTORY;
}

// Line i shows offer i of the shown kind; cancel relies on this to turn the selected line into an
// offer ID. A refill drops the selection.
void CMarketOwnOffersDialog::fillOfferLists() {
    const int Kind = shownKind();
    for (const bool IsBuy : {false, true}) {
        CGUIListbox* List = IsBuy ? BuyList : SellList;
        List->clear();
        List->selectLine(-1);
        const int Count = GetNumberOfMarketOffers(Kind, IsBuy);
        for (int i = 0; i < Count; ++i) List->addLine(GetMarketEntryName(Kind, IsBuy, i).c_str(), LINE_STYLE);
        const std::string Label = std::string(IsBuy ? "Buy Offers (" : "Sell Offers (") + std::to_string(Count) + "):";
        (IsBuy ? BuyLabel : SellLabel)->setText(Label.c_str(), false);
    }
    updateCancelButtons();
}

void CMarketOwnOffersDialog::updateCancelButtons() {
    SellCancel->Active = BuyCancel->Active = CurrentOffersMode && !MarketRequestPending;
}

void CMarketOwnOffersDialog::poll() {
    // Asks for the shown kind only, so an update to the other kind doesn't refill the lists.
    if (FetchMarketUpdateFlag(shownKind())) fillOfferLists();
    // The answer that ends a request may leave both lists as they were.
    updateCancelButtons();
}

void CMarketOwnOffersDialog::draw(int Surface, int x, int y) try {
    poll();
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON()

void CMarketOwnOffersDialog::handleKey(int Key) {
    if (Key == KEY_ESCAPE) handleEvent(MARKET_EVENT_CLOSE);
}

// Choosing the mode already shown sends no new request. The mode must change first, because
// shownKind derives the kind to clear and request from it.
void CMarketOwnOffersDialog::switchMode(bool Current) {
    if (CurrentOffersMode == Current) return;
    CurrentOffersMode = Current;
    const int Kind = shownKind();
    ClearMarketOfferList(Kind, true);
    ClearMarketOfferList(Kind, false);
    SendBrowseMarket(Kind, 0);
}

void CMarketOwnOffersDialog::cancel(bool IsBuy) {
    const int Line = (IsBuy ? BuyList : SellList)->getSelectedLine();
    // Repeats the conditions of the buttons, whose state dates from the last update, and rejects a
    // list without a selection (-1).
    if (!CurrentOffersMode || MarketRequestPending || Line < 0) return;
    const TMarketOfferID ID = GetMarketOfferID(MARKETOFFERTYPE_OWNOFFER, IsBuy, Line);
    if (ID.isNull()) return;
    SendCancelMarketOffer(ID);
    MarketRequestPending = true;
    updateCancelButtons();
}

void CMarketOwnOffersDialog::handleEvent(int Event) try {
    switch (Event) {
        case MARKET_EVENT_CLOSE:
            SetActionState(ACTIONSTATE_NONE);
            PostControlMessage(MARKET_OFFERS, 0, 0);
            break;
        case MARKET_EVENT_CURRENT_OFFERS:
            switchMode(true);
            break;
        case MARKET_EVENT_HISTORY:
            switchMode(false);
            break;
        // The Cancel buttons reuse the accept events of the browse dialog; here they withdraw the
        // player's own offer.
        case MARKET_EVENT_SELL_ACCEPT:
            cancel(false);
            break;
        case MARKET_EVENT_BUY_ACCEPT:
            cancel(true);
            break;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON(Event)
