#include "net/store_handlers.h"

#include <boost/algorithm/string/trim.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chat/ingame_shop.h"
#include "foundation/error.h"
#include "net/frame.h"

namespace {
constexpr int BALANCE_KNOWN = 1;
constexpr int AVAILABILITY_UNAVAILABLE = 1;
constexpr int AVAILABILITY_NOT_LISTED = 2;
constexpr int PURCHASE_DATA_NAME = 1;  // the one kind of data the store asks for

enum EShopError : int {
    SHOPERROR_PURCHASE = 0,
    SHOPERROR_NETWORK = 1,
    SHOPERROR_HISTORY = 2,
    SHOPERROR_TRANSFER = 3,
    SHOPERROR_INFORMATION = 4,
};

enum EShopSuccess : int { SHOPSUCCESS_PURCHASE = 0, SHOPSUCCESS_OTHER = 1 };

std::string TakeTrimmedString() { return boost::algorithm::trim_copy(TakeNewString()); }

// u8 count, then that many strings
std::vector<std::string> ReadTexts() {
    std::vector<std::string> Texts;
    const int Count = GetByte();
    for (int Index = 0; Index < Count; ++Index) Texts.push_back(TakeNewString());
    return Texts;
}

struct TBalance {
    bool Known = false;
    std::int32_t Coins = 0;
    std::int32_t TransferableCoins = 0;
};

// u8 flag; when it is 1, u32 coins and u32 transferable coins
TBalance ReadBalance() {
    TBalance Balance;
    Balance.Known = GetByte() == BALANCE_KNOWN;
    if (!Balance.Known) return Balance;
    Balance.Coins = static_cast<std::int32_t>(GetDWord());
    Balance.TransferableCoins = static_cast<std::int32_t>(GetDWord());
    return Balance;
}

void ApplyBalance(const TBalance& Balance) {
    TIngameShopManager& Store = *TIngameShopManager::getInstance();
    if (Balance.Known)
        Store.setBalance(Balance.Coins, Balance.TransferableCoins);
    else
        Store.setBalanceUnknown();
}

// The tree of one categories message: roots by name, children by their parent's name, both in ascending byte
// order of the names, as the tree is attached.
struct TCategoryTree {
    std::map<std::string, TIngameShopCategory> Roots;
    std::map<std::string, std::vector<TIngameShopCategory>> Children;
};

// u16 count, per category: string name, string description, u8 highlight, u8 count of icon strings, string parent
TCategoryTree ReadCategories() {
    TCategoryTree Tree;
    const int Count = GetWord();
    for (int Position = 0; Position < Count; ++Position) {
        std::string Name = TakeNewString();
        std::string Description = TakeNewString();
        const int Highlight = GetByte();
        std::vector<std::string> Icons = ReadTexts();
        const std::string Parent = TakeNewString();
        if (Parent.empty()) {
            // A second root of a name already there is dropped.
            if (Tree.Roots.count(Name) == 0)
                Tree.Roots.emplace(
                    Name, TIngameShopCategory(Name, std::move(Description), std::move(Icons), Position, Highlight));
            continue;
        }
        std::vector<TIngameShopCategory>& Siblings = Tree.Children[Parent];
        const int Order = static_cast<int>(Siblings.size());
        Siblings.emplace_back(std::move(Name), std::move(Description), std::move(Icons), Order, Highlight);
    }
    return Tree;
}

// The tree has two levels: a child whose parent is no root of the same message is refused.
std::vector<TIngameShopCategory> AttachChildren(TCategoryTree& Tree) {
    for (auto& [Parent, Children] : Tree.Children) {
        const auto Root = Tree.Roots.find(Parent);
        if (Root == Tree.Roots.end()) THROW_ERROR("Premium Shop: Invalid parent category " + Parent, "");
        for (TIngameShopCategory& Child : Children) Root->second.Children.push_back(std::move(Child));
    }
    std::vector<TIngameShopCategory> Roots;
    for (auto& [Name, Root] : Tree.Roots) Roots.push_back(std::move(Root));
    return Roots;
}

// string name, string description, u8 count of image strings, string details
TIngameShopProduct ReadProduct() {
    TIngameShopProduct Product;
    Product.Name = TakeNewString();
    Product.Description = TakeNewString();
    Product.Images = ReadTexts();
    Product.Details = TakeNewString();
    return Product;
}

// u32 id, string name, string description, u32 price, u8 label, (label 2: u32 sale end, u32 regular price),
// u8 availability, (availability 1: string reason), u8 count of image strings, u16 count of products
TIngameShopOffer ReadOffer() {
    TIngameShopOffer Offer;
    Offer.Id = GetDWord();
    Offer.Name = TakeNewString();
    Offer.Description = TakeTrimmedString();
    Offer.Price = static_cast<std::int32_t>(GetDWord());
    Offer.Label = GetByte();
    if (Offer.Label == SHOPLABEL_SALE) {
        Offer.SaleEnd = GetDWord();
        Offer.RegularPrice = static_cast<std::int32_t>(GetDWord());
    }
    Offer.Availability = GetByte();
    if (Offer.Availability == AVAILABILITY_UNAVAILABLE) Offer.UnavailableReason = TakeNewString();
    Offer.Images = ReadTexts();
    const int Products = GetWord();
    for (int Index = 0; Index < Products; ++Index) Offer.Products.push_back(ReadProduct());
    return Offer;
}
}  // namespace

// 25: u8, u8
void SkipMessage25() try {
    GetByte();
    GetByte();
}
PASS_ON()

// 223: the balance
void ReceiveCreditBalance() try { ApplyBalance(ReadBalance()); }
PASS_ON()

// 224: u8 error type, string text
void ReceiveShopError() try {
    const int Type = GetByte();
    const std::string Text = TakeTrimmedString();
    TIngameShopManager& Store = *TIngameShopManager::getInstance();
    switch (Type) {
        case SHOPERROR_PURCHASE:
        case SHOPERROR_NETWORK:
            Store.PurchasePending = false;
            Store.PurchaseResultSignal(PURCHASERESULT_FAILURE, Text);
            break;
        case SHOPERROR_HISTORY:
            Store.HistoryErrorSignal(Text);
            Store.HistoryFinishedSignal();
            break;
        case SHOPERROR_TRANSFER:
            Store.PurchasePending = false;
            Store.FailureMessageSignal(Text);
            break;
        case SHOPERROR_INFORMATION:
            Store.PurchasePending = false;
            Store.PurchaseResultSignal(PURCHASERESULT_INFORMATION, Text);
            break;
        default:
            // Kinds this client does not know are let go, and a purchase on its way stays pending.
            break;
    }
}
PASS_ON()

// 225: u32 offer id, u8 service type
void ReceiveRequestPurchaseData() try {
    const std::uint32_t OfferID = GetDWord();
    const int ServiceType = GetByte();
    if (ServiceType != PURCHASE_DATA_NAME)
        THROW_ERROR("unkown service type in request for purchase data", "", ServiceType);
    TIngameShopManager& Store = *TIngameShopManager::getInstance();
    Store.PurchasePending = false;
    Store.PurchaseDataRequestSignal(OfferID);
}
PASS_ON()

// 242: u8, 0 while the balance is being updated
void ReceiveUpdatingBalance() try {
    const int Updating = GetByte();
    TIngameShopManager::getInstance()->setBalanceUpdating(Updating == 0);
}
PASS_ON()

// 251: the balance, u16 count of categories
void ReceivePremiumShop() try {
    const TBalance Balance = ReadBalance();
    TCategoryTree Tree = ReadCategories();
    // A refused tree leaves the categories as they were.
    std::vector<TIngameShopCategory> Roots = AttachChildren(Tree);
    ApplyBalance(Balance);
    TIngameShopManager& Store = *TIngameShopManager::getInstance();
    Store.Categories = std::move(Roots);
    // The new tree holds no offers yet: the category shown last is not shown again on the store's opening, which
    // would ask for its offers a second time. The server sends the offers of the category the store opens on, and
    // a second answer arriving later would rebuild the page under the player's choice.
    Store.CurrentCategory.clear();
    Store.sortCategories();
    Store.openStore(false, 0, "");
}
PASS_ON()

// 252: string category, u16 count of offers
void ReceivePremiumShopOffers() try {
    const std::string Category = TakeNewString();
    const int Count = GetWord();
    std::vector<TIngameShopOffer> Offers;
    std::vector<TIngameShopOfferPlacement> Placements;
    for (int Position = 0; Position < Count; ++Position) {
        TIngameShopOffer Offer = ReadOffer();
        // Offers not listed still count for the positions of the others.
        if (Offer.Availability == AVAILABILITY_NOT_LISTED) continue;
        Placements.push_back({Offer.Id, Category, static_cast<std::uint16_t>(Position)});
        Offers.push_back(std::move(Offer));
    }
    TIngameShopManager::getInstance()->setOffers(Category, Offers, Placements);
}
PASS_ON()

// 253: u32 page, u32 page count, u8 count, per entry: u32 time, u8 type, u32 amount (signed), string description
void ReceiveTransactionHistory() try {
    const std::uint32_t Page = GetDWord();
    const std::uint32_t PageCount = GetDWord();
    const int Count = GetByte();
    std::vector<TIngameShopHistoryEntry> Entries;
    for (int Index = 0; Index < Count; ++Index) {
        TIngameShopHistoryEntry Entry;
        Entry.Time = GetDWord();
        Entry.Type = GetByte();
        Entry.Amount = static_cast<std::int32_t>(GetDWord());
        Entry.Description = TakeNewString();
        Entries.push_back(std::move(Entry));
    }
    // In 64 bits: the last possible page number must not announce a page after it.
    const bool MorePages = static_cast<std::uint64_t>(Page) + 1 < PageCount;
    TIngameShopManager& Store = *TIngameShopManager::getInstance();
    Store.HistorySignal(Page, PageCount, MorePages, Entries);
    Store.HistoryFinishedSignal();
}
PASS_ON()

// 254: u8 type, string text, u32 coins, u32 transferable coins
void ReceiveShopSuccess() try {
    const int Type = GetByte();
    const std::string Text = TakeTrimmedString();
    const std::int32_t Coins = static_cast<std::int32_t>(GetDWord());
    const std::int32_t TransferableCoins = static_cast<std::int32_t>(GetDWord());
    TIngameShopManager& Store = *TIngameShopManager::getInstance();
    Store.setBalance(Coins, TransferableCoins);
    Store.PurchasePending = false;
    if (Type == SHOPSUCCESS_PURCHASE) Store.PurchaseResultSignal(PURCHASERESULT_SUCCESS, Text);
    if (Type == SHOPSUCCESS_OTHER) Store.SuccessMessageSignal(Text);
}
PASS_ON()
