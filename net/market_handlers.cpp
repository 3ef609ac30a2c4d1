#include "net/market_handlers.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "chat/market_state.h"
#include "foundation/error.h"
#include "net/frame.h"
#include "world/names.h"
#include "world/object_types.h"

namespace {
constexpr int REQUEST_HISTORY = 0xFFFF;
constexpr int REQUEST_OWN_OFFERS = 0xFFFE;

// The detail texts of message 248, in wire order; only the description ends in a full stop.
constexpr const char* DETAIL_LABELS[] = {"Armor",
                                         "Attack",
                                         "Capacity",
                                         "Defence",
                                         "Description",
                                         "Expires after",
                                         "Protection",
                                         "Minimum Required Level",
                                         "Minimum Required Magic Level",
                                         "Professions",
                                         "Spell",
                                         "Skill Boost",
                                         "Charges",
                                         "Weapon Type",
                                         "Weight"};
constexpr int DETAIL_WITH_PERIOD = 4;

struct TStatistics {
    std::uint64_t Transactions = 0;
    std::uint64_t TotalPrice = 0;  // summed in 64 bits: many busy days pass the 32-bit range
    std::uint32_t HighestPrice = 0;
    std::uint32_t LowestPrice = 0;
    int ActiveDays = 0;
};

// u8 count; per day u32 transactions, u32 total price, u32 highest price, u32 lowest price
TStatistics ReadStatistics() {
    TStatistics Sum;
    const int Count = GetByte();
    std::uint32_t Lowest = std::numeric_limits<std::uint32_t>::max();
    for (int Day = 0; Day < Count; ++Day) {
        const std::uint32_t Transactions = GetDWord();
        const std::uint32_t TotalPrice = GetDWord();
        const std::uint32_t HighestPrice = GetDWord();
        const std::uint32_t LowestPrice = GetDWord();
        Sum.Transactions += Transactions;
        Sum.TotalPrice += TotalPrice;
        Sum.HighestPrice = std::max(Sum.HighestPrice, HighestPrice);
        Lowest = std::min(Lowest, LowestPrice);
        if (Transactions != 0) ++Sum.ActiveDays;
    }
    Sum.LowestPrice = Count == 0 ? 0 : Lowest;
    return Sum;
}

struct TBrowsedOffer {
    TMarketOfferID OfferID;
    int ObjectType = 0;
    int Amount = 0;
    std::uint32_t PricePerObject = 0;
    int State = MARKET_OFFER_STATE_NONE;
    char CharacterName[CHARACTER_NAME_LENGTH] = "";
};

// u32 count, then per offer: u32 timestamp, u16 counter, u16 object type (not when an item was browsed), u16
// amount, u32 price per object, u8 state (history only), string(30) character (browsed item only)
std::vector<TBrowsedOffer> ReadBrowsedOffers(int OfferType, int BrowsedType) {
    std::vector<TBrowsedOffer> Offers;
    const std::uint32_t Count = GetDWord();
    // No room is made for the count ahead: a frame holds a few thousand offers at most, and reading stops there.
    for (std::uint32_t Index = 0; Index < Count; ++Index) {
        TBrowsedOffer Offer;
        Offer.OfferID.Timestamp = GetDWord();
        Offer.OfferID.Counter = GetWord();
        Offer.ObjectType = OfferType == MARKETOFFERTYPE_BROWSEOFFER ? BrowsedType : GetWord();
        Offer.Amount = GetWord();
        Offer.PricePerObject = GetDWord();
        if (OfferType == MARKETOFFERTYPE_HISTORY) Offer.State = GetByte();
        if (OfferType == MARKETOFFERTYPE_BROWSEOFFER) GetString(Offer.CharacterName, CHARACTER_NAME_LENGTH);
        Offers.push_back(Offer);
    }
    return Offers;
}

// What the market would refuse half-way through a list is refused before the first offer changes.
void CheckBrowsedOffers(const std::vector<TBrowsedOffer>& Offers) {
    for (const TBrowsedOffer& Offer : Offers) {
        CHECK_AS(Offer.ObjectType != 0, "ObjectType != 0");
        CHECK_AS(Offer.PricePerObject != 0, "PricePerObject != 0");
        // The lines of the own offers and the history name the item; the market dialog looks up the browsed
        // item's category and picture. Only an offer that is stored needs a known item.
        if (Offer.Amount != 0) CHECK_AS(IsObjectType(Offer.ObjectType), "IsObjectType(ObjectType)", Offer.ObjectType);
    }
}

void AddBrowsedOffers(int OfferType, bool Buy, const std::vector<TBrowsedOffer>& Offers) {
    for (const TBrowsedOffer& Offer : Offers) {
        SetMarketOffer(OfferType, Buy, Offer.OfferID, Offer.ObjectType, Offer.Amount, Offer.PricePerObject, Offer.State,
                       Offer.CharacterName);
    }
}

bool ServerDialogIsOpen() {
    return GetControlMessageQueue().size() > 0 && PeekControlMessage().Type == SERVER_MODAL_DIALOG_END;
}

// u8 count, then per entry a string and a u8 id
std::vector<TServerDialogEntry> ReadDialogEntries() {
    std::vector<TServerDialogEntry> Entries;
    const int Count = GetByte();
    for (int Index = 0; Index < Count; ++Index) {
        std::string Text = TakeNewString();
        const std::uint8_t Id = GetByte();
        Entries.emplace_back(std::move(Text), Id);
    }
    return Entries;
}
}  // namespace

// 246: u64 gold, u8 active offers, u16 count, per depot item: u16 object type, u16 amount
void ReceiveMarketEnter() try {
    const std::uint64_t Gold = GetQWord();
    const int ActiveOffers = GetByte();
    const int Count = GetWord();
    std::vector<TMarketDepotItem> Items;
    for (int Index = 0; Index < Count; ++Index) {
        TMarketDepotItem Item;
        Item.ObjectType = GetWord();
        Item.Amount = GetWord();
        CHECK_AS(Item.ObjectType != 0, "ObjectType != 0");
        CHECK_AS(Item.Amount != 0, "Amount != 0", Item.ObjectType);
        Items.push_back(Item);
    }
    SetActiveMarketOffers(ActiveOffers);
    Money = Gold;
    ClearDepotItems();
    for (const TMarketDepotItem& Item : Items) AddDepotItem(Item.ObjectType, Item.Amount);
    MarketRequestPending = false;
    // An open market window stays and shows the new data.
    if (MarketWindow == MARKET_WINDOW_NONE) PostControlMessage(MARKET_OFFERS, 0, 0);
}
PASS_ON()

// 247: no fields
void ReceiveMarketLeave() try {
    ClearAllMarketOffers();
    if (MarketWindow != MARKET_WINDOW_NONE) SetActionState(ACTIONSTATE_NONE);
}
PASS_ON()

// 248: u16 object type, 15 strings of details, then the buy and the sell statistics
void ReceiveMarketDetail() try {
    const int ObjectType = GetWord();
    std::string Details[std::size(DETAIL_LABELS)];
    for (std::string& Detail : Details) Detail = TakeNewString();
    const TStatistics Buy = ReadStatistics();
    const TStatistics Sell = ReadStatistics();
    SetMarketDetailObject(ObjectType);
    for (int Index = 0; Index < static_cast<int>(std::size(DETAIL_LABELS)); ++Index)
        AddMarketDetail(DETAIL_LABELS[Index], Details[Index].c_str(), Index == DETAIL_WITH_PERIOD);
    for (const bool IsBuy : {true, false}) {
        const TStatistics& Side = IsBuy ? Buy : Sell;
        AddMarketStatistics(IsBuy, Side.Transactions, Side.TotalPrice, Side.HighestPrice, Side.LowestPrice,
                            Side.ActiveDays);
    }
}
PASS_ON()

// 249: u16 request (0xFFFF history, 0xFFFE own offers, else the object type browsed), the buy offers, the sell
// offers
void ReceiveMarketBrowse() try {
    const int Request = GetWord();
    const int OfferType = Request == REQUEST_HISTORY      ? MARKETOFFERTYPE_HISTORY
                          : Request == REQUEST_OWN_OFFERS ? MARKETOFFERTYPE_OWNOFFER
                                                          : MARKETOFFERTYPE_BROWSEOFFER;
    const std::vector<TBrowsedOffer> BuyOffers = ReadBrowsedOffers(OfferType, Request);
    const std::vector<TBrowsedOffer> SellOffers = ReadBrowsedOffers(OfferType, Request);
    CheckBrowsedOffers(BuyOffers);
    CheckBrowsedOffers(SellOffers);
    // Offers of another item replace the listed ones; offers of the same item update them one by one.
    if (OfferType == MARKETOFFERTYPE_BROWSEOFFER && GetBrowsedObjectType() != Request) {
        ClearMarketOfferList(OfferType, true);
        ClearMarketOfferList(OfferType, false);
    }
    AddBrowsedOffers(OfferType, true, BuyOffers);
    AddBrowsedOffers(OfferType, false, SellOffers);
    if (OfferType == MARKETOFFERTYPE_BROWSEOFFER) {
        SortMarketOffers(OfferType, true);
        SortMarketOffers(OfferType, false);
    }
}
PASS_ON()

// 250: u32 dialog id, string title, string text, u8 count of buttons {string, u8 id}, u8 count of choices
// {string, u8 id}, u8 escape button id, u8 enter button id, u8 flag
void ReceiveShowModalDialog() try {
    auto Record = std::make_unique<TServerDialogRecord>();
    Record->Id = GetDWord();
    Record->Title = TakeNewString();
    Record->Text = TakeNewString();
    Record->Buttons = ReadDialogEntries();
    Record->Choices = ReadDialogEntries();
    Record->EscapeButtonId = GetByte();
    Record->EnterButtonId = GetByte();
    const int Flag = GetByte();
    // The marker of an open server dialog waits first in the queue while the dialog is open: the new dialog
    // replaces it.
    if (ServerDialogIsOpen()) SetActionState(ACTIONSTATE_NONE);
    PostControlMessage(SERVER_MODAL_DIALOG, Record.release(), 0);  // the message owns the record
    PostControlMessage(SERVER_MODAL_DIALOG_END, Flag, 0);
}
PASS_ON()
