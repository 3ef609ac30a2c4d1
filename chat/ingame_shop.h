// The in-game store model: the category tree with its offers, the coin balance and the request flags, the signals
// through which the store windows learn what arrived, and the offer and history lines those windows show.
#pragma once
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/container.h"
#include "foundation/formatted_text.h"

enum EPurchaseResult : int {
    PURCHASERESULT_SUCCESS = 0,
    PURCHASERESULT_INFORMATION = 1,
    PURCHASERESULT_FAILURE = 2,
};

// The server sends both amounts unsigned; the store shows them as signed numbers.
struct TIngameShopBalance {
    std::int32_t Coins = 0;
    std::int32_t TransferableCoins = 0;  // the part that may be gifted or sold
};

struct TIngameShopProduct {
    std::string Name;
    std::string Description;
    std::vector<std::string> Images;
    std::string Details;
};

enum EIngameShopLabel : int {
    SHOPLABEL_NONE = 0,
    SHOPLABEL_NEW = 1,
    SHOPLABEL_SALE = 2,
    SHOPLABEL_LAST_CHANCE = 3,
};

struct TIngameShopOffer {
    // One line of the offer list: label, name, price and, for a running sale, its discount and time left.
    TFormattedText getListText() const;
    std::string getDiscountText() const;  // "-25%"
    std::string getTimeLeftText() const;  // empty once the sale has ended
    std::string getSalePriceText() const;
    std::string getSaleEndText() const;
    // The price before the sale; the price itself when the offer carries none.
    std::int32_t getRegularPrice() const { return RegularPrice > 0 ? RegularPrice : Price; }

    std::uint32_t Id = 0;
    std::string Name;
    std::string Description;
    std::vector<std::string> Images;
    std::vector<TIngameShopProduct> Products;
    std::int32_t Price = 0;
    std::int32_t RegularPrice = 0;  // meaningful only above 0
    std::int32_t Label = SHOPLABEL_NONE;
    std::int32_t Availability = 0;  // 1: not for this character, UnavailableReason says why
    std::int32_t Order = -1;        // set when the offer is placed into a category
    std::string UnavailableReason;
    std::int64_t SaleEnd = 0;  // seconds since 1970; 0 without a sale
};

struct TIngameShopCategory {
    TIngameShopCategory() = default;
    TIngameShopCategory(std::string Name, std::string Description, std::vector<std::string> Icons, std::int32_t Order,
                        std::int32_t Highlight);

    std::string Name;  // the key by which offers, requests and parents name the category
    std::string Description;
    std::vector<std::string> Icons;
    std::int32_t Order = -1;
    bool OffersLoaded = false;
    std::vector<TIngameShopCategory> Children;
    std::vector<TIngameShopOffer> Offers;  // sorted
    std::int32_t Highlight = 0;            // non-zero marks the category
};

enum EIngameShopHistoryType : int {
    SHOPHISTORY_TRANSACTION = 0,
    SHOPHISTORY_GIFT = 1,
    SHOPHISTORY_REFUND = 2,
};

struct TIngameShopHistoryEntry {
    // Time, the amount or the kind of the transaction (nothing for a kind unknown here), and the description.
    TFormattedText getListText() const;

    std::uint32_t Time = 0;   // seconds since 1970
    std::int32_t Amount = 0;  // negative for spending
    std::string Description;
    std::int32_t Type = SHOPHISTORY_TRANSACTION;
};

// Where one received offer goes: the offers message lists these in its order.
struct TIngameShopOfferPlacement {
    std::uint32_t OfferID = 0;
    std::string Category;  // not consulted: the offers message names its category once
    std::uint16_t Order = 0;
};

// Filled by the store messages and the login success; read, called and listened to by the store windows. Every
// signal is raised on the main thread and has run all its subscribers when the raising call returns.
class TIngameShopManager : public TSingleton<TIngameShopManager> {
    friend class TSingleton<TIngameShopManager>;

public:
    void setBalance(std::int32_t Coins, std::int32_t TransferableCoins);
    // The amounts stay; only the known flag goes.
    void setBalanceUnknown();
    void setBalanceUpdating(bool Updating);

    std::vector<TIngameShopCategory> getCategories() const { return Categories; }
    // Roots and, depth first, every category's children; offers stay as they are.
    void sortCategories();
    // Depth first in list order, a category before its children; null when absent.
    static const TIngameShopCategory* findCategory(const std::string& Name,
                                                   const std::vector<TIngameShopCategory>& List);
    static TIngameShopCategory* findCategory(const std::string& Name, std::vector<TIngameShopCategory>& List);
    // A copy, or a default category when there is none of that name.
    TIngameShopCategory getCategory(const std::string& Name) const;
    // Installs the offers of one category; offers for a category not in the tree are dropped.
    void setOffers(const std::string& CategoryName, const std::vector<TIngameShopOffer>& Offers,
                   const std::vector<TIngameShopOfferPlacement>& Placements);
    // Announces the current category again, when there is one.
    void notifyCurrentCategory();

    // Request: asks the server for the store; else opens the store dialog.
    void openStore(bool Request, int ServiceKind, const std::string& Category);
    // Both send only while no purchase is pending, and then mark one as pending.
    void purchaseOffer(std::uint32_t OfferID);
    void transferCoins(const std::string& Recipient, std::uint32_t Amount);

    std::string getStoreImageUrl() const { return StoreImageUrl; }

    boost::signals2::signal<void(EPurchaseResult, const std::string& Message)> PurchaseResultSignal;
    boost::signals2::signal<void(TIngameShopBalance, bool Known, bool Updating)> BalanceSignal;
    boost::signals2::signal<void(TIngameShopCategory)> CategorySignal;
    boost::signals2::signal<void(std::uint32_t Page, std::uint32_t PageCount, bool MorePages,
                                 const std::vector<TIngameShopHistoryEntry>& Entries)>
        HistorySignal;
    boost::signals2::signal<void(const std::string& Message)> HistoryErrorSignal;
    boost::signals2::signal<void(const std::string& Message)> SuccessMessageSignal;
    boost::signals2::signal<void(const std::string& Message)> FailureMessageSignal;
    boost::signals2::signal<void(std::uint32_t OfferID)> PurchaseDataRequestSignal;
    boost::signals2::signal<void()> HistoryFinishedSignal;

    std::string CurrentCategory;  // whose offers arrived last
    std::vector<TIngameShopCategory> Categories;
    TIngameShopBalance Balance;
    bool PurchasePending = false;  // a purchase or coin transfer is out and not yet answered
    bool BalanceKnown = false;
    bool BalanceUpdating = false;
    // Set by the login success.
    std::string StoreImageUrl;
    std::uint16_t CoinStep = 0;  // the smallest and the granularity of coins transferred or offered

private:
    TIngameShopManager() = default;
};
