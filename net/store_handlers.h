// Server messages of the in-game store: the category tree, a category's offers, the coin balance, the history of
// coin transactions, and the outcome of store actions. They fill the store model.
#pragma once

// 25: two bytes the client has no use for.
void SkipMessage25();
// 223: the coin balance, or that it is unknown.
void ReceiveCreditBalance();
// 224: a store action failed.
void ReceiveShopError();
// 225: the server needs more data (a new name) before it completes a purchase.
void ReceiveRequestPurchaseData();
// 242: whether the balance is being updated.
void ReceiveUpdatingBalance();
// 251: the balance and the category tree; opens the store.
void ReceivePremiumShop();
// 252: the offers of one category.
void ReceivePremiumShopOffers();
// 253: one page of the coin transaction history.
void ReceiveTransactionHistory();
// 254: a store action succeeded, with the new balance.
void ReceiveShopSuccess();
