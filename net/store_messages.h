// The in-game store's messages to the game server: opening the store, a category's offers, choosing and buying an
// offer, transferring coins and the pages of the coin transaction history. Each goes out as one frame at once.
#pragma once
#include <cstdint>
#include <string>

// The history comes in pages of this many entries.
constexpr int TRANSACTION_HISTORY_PAGE_SIZE = 16;

// ServiceKind tells the server from where the store was opened; it and the category are passed through as given.
void SendOpenShop(int ServiceKind, const std::string& Category);
void SendRequestShopOffers(const std::string& Category);
void SendSelectShopOffer(std::uint32_t OfferID);
// Only the store model sends these two, and only while no purchase is pending.
void SendBuyShopOffer(std::uint32_t OfferID);
void SendTransferCoins(const std::string& Recipient, std::uint32_t Amount);
// A purchase that needs a new name, such as a name change.
void SendBuyShopOfferWithName(std::uint32_t OfferID, const std::string& Name);
void SendOpenTransactionHistory();
void SendRequestTransactionHistory(std::uint32_t Page);
