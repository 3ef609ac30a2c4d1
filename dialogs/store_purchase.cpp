/*
 * Sets a buy button from the shop manager's balance and an offer's price and availability, and
 * starts a purchase followed by its processing message.
 */
#include "dialogs/store_purchase.h"

#include "dialogs/store_message_dialog.h"
#include "dialogs/store_sub_dialogs.h"
#include "gui/text_button.h"

const char* const STORE_BUY_NOW = "Buy Now";
const char* const STORE_GET_COINS = "Get Coins";
const char* const STORE_PROCESSING_PURCHASE = "Processing purchase";
const char* const STORE_PURCHASE_BEING_PROCESSED = "Your purchase is being processed.";
const char* const STORE_CLOSE_TEXT = "Close";

namespace {
constexpr int STORE_PURCHASE_NOT_AVAILABLE = 1;
}  // namespace

bool CannotAfford(const TIngameShopOffer& Offer) {
    // An exact match is enough: 250 coins pay for a price of 250, 249 do not.
    return TIngameShopManager::getInstance()->Balance.Coins < Offer.Price;
}

void SetBuyButton(CGUITextButton& Button, const TIngameShopOffer& Offer) {
    // Active is set first because the button may still be disabled from an earlier offer.
    Button.Active = true;
    // Too few coins win over availability, so an unavailable offer still leads to the coins.
    if (CannotAfford(Offer)) {
        Button.setText(STORE_GET_COINS);
        return;
    }
    Button.setText(STORE_BUY_NOW);
    if (Offer.Availability == STORE_PURCHASE_NOT_AVAILABLE) Button.Active = false;
}

void BuyOffer(CStoreHost* Store, const TIngameShopOffer& Offer) {
    TIngameShopManager::getInstance()->purchaseOffer(Offer.Id);
    ShowStoreSubDialog(Store, MakeProcessingPurchaseMessage());
}

CGUIModalDialog* MakeProcessingPurchaseMessage() {
    return MakeStoreMessageDialog(STORE_PROCESSING_PURCHASE, STORE_PURCHASE_BEING_PROCESSED, STORE_CLOSE_TEXT, false,
                                  false);
}
