#include "net/store_messages.h"

#include "foundation/error.h"
#include "net/client_messages.h"
#include "net/frame.h"
#include "net/message_types.h"

namespace {
// A text longer than the send buffer holds is cut rather than failing the writer; KeepFree is what follows it.
void PutText(const std::string& Text, int KeepFree = 0) { PutCutString(Text.c_str(), KeepFree); }

// The byte before the offer id of a purchase: whether a new name follows.
constexpr int PLAIN_PURCHASE = 0;
constexpr int PURCHASE_WITH_NAME = 1;
}  // namespace

// 250: u8 ServiceKind, string Category
void SendOpenShop(int ServiceKind, const std::string& Category) try {
    BeginPacket(COPENSHOP);
    PutByte(ServiceKind);
    PutText(Category);
    FinishClientMessage();
}
PASS_ON(ServiceKind)

// 251: u8 0, string Category
void SendRequestShopOffers(const std::string& Category) try {
    BeginPacket(CREQUESTSHOPOFFERS);
    PutByte(0);
    PutText(Category);
    FinishClientMessage();
}
PASS_ON()

// 233: u8 0, u32 OfferID
void SendSelectShopOffer(std::uint32_t OfferID) try {
    BeginPacket(CSELECTSHOPOFFER);
    PutByte(0);
    PutDWord(static_cast<int>(OfferID));
    FinishClientMessage();
}
PASS_ON(OfferID)

// 252: u32 OfferID, u8 0
void SendBuyShopOffer(std::uint32_t OfferID) try {
    BeginPacket(CBUYSHOPOFFER);
    PutDWord(static_cast<int>(OfferID));
    PutByte(PLAIN_PURCHASE);
    FinishClientMessage();
}
PASS_ON(OfferID)

// 252: u32 OfferID, u8 1, string Name
void SendBuyShopOfferWithName(std::uint32_t OfferID, const std::string& Name) try {
    BeginPacket(CBUYSHOPOFFER);
    PutDWord(static_cast<int>(OfferID));
    PutByte(PURCHASE_WITH_NAME);
    PutText(Name);
    FinishClientMessage();
}
PASS_ON(OfferID)

// 239: string Recipient, u32 Amount
void SendTransferCoins(const std::string& Recipient, std::uint32_t Amount) try {
    BeginPacket(CTRANSFERCOINS);
    PutText(Recipient, 4);
    PutDWord(static_cast<int>(Amount));
    FinishClientMessage();
}
PASS_ON(Amount)

// 253: u8 PageSize
void SendOpenTransactionHistory() try {
    BeginPacket(COPENTRANSACTIONHISTORY);
    PutByte(TRANSACTION_HISTORY_PAGE_SIZE);
    FinishClientMessage();
}
PASS_ON()

// 254: u32 Page, u8 PageSize
void SendRequestTransactionHistory(std::uint32_t Page) try {
    BeginPacket(CREQUESTTRANSACTIONHISTORY);
    PutDWord(static_cast<int>(Page));
    PutByte(TRANSACTION_HISTORY_PAGE_SIZE);
    FinishClientMessage();
}
PASS_ON(Page)
