// Buying from the store: the texts every buy button and purchase message shares, the buy button's caption and
// state for an offer, and the purchase itself, sent with its "Processing purchase" in the sub-dialog's place.
#pragma once
#include "chat/ingame_shop.h"

class CGUIModalDialog;
class CGUITextButton;
class CStoreHost;

extern const char* const STORE_BUY_NOW;
extern const char* const STORE_GET_COINS;
extern const char* const STORE_PROCESSING_PURCHASE;
extern const char* const STORE_PURCHASE_BEING_PROCESSED;
extern const char* const STORE_CLOSE_TEXT;

// The coins fall short of the offer's price.
bool CannotAfford(const TIngameShopOffer& Offer);
// "Get Coins" and active when the coins fall short of the price; else "Buy Now", inactive for an offer that is
// not available for this character.
void SetBuyButton(CGUITextButton& Button, const TIngameShopOffer& Offer);

// Sends the purchase unless a store request is out, then shows "Processing purchase" in the sub-dialog's place.
void BuyOffer(CStoreHost* Store, const TIngameShopOffer& Offer);
// The caller takes ownership.
CGUIModalDialog* MakeProcessingPurchaseMessage();
