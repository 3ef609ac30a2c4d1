#include "net/store_messages.h"

#include "foundation/error.h"
#include "net/frame.h"
#include "net/message_types.h"

namespace {
// What a text of a store message may take so that the message always fits the send buffer: the buffer less the
// frame's head (8 bytes), the type byte, the longest fixed fields beside a text (u32 and u8), the text's length
// word and the cipher's padding of up to 7 bytes. A longer text is cut rather than failing the writer.
constexpr std::size_t TEXT_ROOM = SEND_BUFFER_SIZE - 8 - 1 - 5 - 2 - 7;

void PutText(const std::string& Text) { PutString(Text.substr(0, TEXT_ROOM).c_str()); }

// The byte before the offer id of a purchase: whether a new name follows.
constexpr int PLAIN_PURCHASE = 0;
constexpr int PURCHASE_WITH_NAME = 1;
}  // namespace

// 250: u8 ServiceKind, string Category
void SendOpenShop(int ServiceKind, const std::string& Category) try {
    BeginPacket(COPENSHOP);
    PutByte(ServiceKind);
    PutText(Category);
    SendPacket(true);
}
PASS_ON(ServiceKind)

// 251: u8 0, string Category
void SendRequestShopOffers(const std::string& Category) try {
    BeginPacket(CREQUESTSHOPOFFERS);
    PutByte(0);
    PutText(Category);
    SendPacket(true);
}
PASS_ON()

// 233: u8 0, u32 OfferID
void SendSelectShopOffer(std::uint32_t OfferID) try {
    BeginPacket(CSELECTSHOPOFFER);
    PutByte(0);
    PutDWord(static_cast<int>(OfferID));
    SendPacket(true);
}
PASS_ON(OfferID)

// 252: u32 OfferID, u8 0
void SendBuyShopOffer(std::uint32_t OfferID) try {
    BeginPacket(CBUYSHOPOFFER);
    PutDWord(static_cast<int>(OfferID));
    PutByte(PLAIN_PURCHASE);
    SendPacket(true);
}
PASS_ON(OfferID)

// 252: u32 OfferID, u8 1, string Name
void SendBuyShopOfferWithName(std::uint32_t OfferID, const std::string& Name) try {
    BeginPacket(CBUYSHOPOFFER);
    PutDWord(static_cast<int>(OfferID));
    PutByte(PURCHASE_WITH_NAME);
    PutText(Name);
    SendPacket(true);
}
PASS_ON(OfferID)

// 239: string Recipient, u32 Amount
void SendTransferCoins(const std::string& Recipient, std::uint32_t Amount) try {
    BeginPacket(CTRANSFERCOINS);
    PutText(Recipient);
    PutDWord(static_cast<int>(Amount));
    SendPacket(true);
}
PASS_ON(Amount)

// 253: u8 PageSize
void SendOpenTransactionHistory() try {
    BeginPacket(COPENTRANSACTIONHISTORY);
    PutByte(TRANSACTION_HISTORY_PAGE_SIZE);
    SendPacket(true);
}
PASS_ON()

// 254: u32 Page, u8 PageSize
void SendRequestTransactionHistory(std::uint32_t Page) try {
    BeginPacket(CREQUESTTRANSACTIONHISTORY);
    PutDWord(static_cast<int>(Page));
    PutByte(TRANSACTION_HISTORY_PAGE_SIZE);
    SendPacket(true);
}
PASS_ON(Page)
