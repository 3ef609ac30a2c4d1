// The market model: the character's money and sellable depot items, its own active offers and offer history, the
// offers of the one item being browsed, and that item's details and price statistics. One market at a time; the
// market messages fill it and the market windows poll its changed flags.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum EMarketWindow : int { MARKET_WINDOW_NONE = 0, MARKET_WINDOW_OFFERS = 1, MARKET_WINDOW_OWN_OFFERS = 2 };

// Set and cleared by the market windows.
extern int MarketWindow;
// The character's vocation 1 to 4, 0 for none; the player data sets it, the market and the combat controls read it.
extern int PlayerVocation;
// Set by the market windows when they send a request; their action buttons stay disabled while it is set.
extern bool MarketRequestPending;

// The kinds of market list: the character's finished offers, its active offers, all offers for the browsed item.
enum EMarketOfferType : int {
    MARKETOFFERTYPE_HISTORY = 0,
    MARKETOFFERTYPE_OWNOFFER = 1,
    MARKETOFFERTYPE_BROWSEOFFER = 2,
};

// A market offer as the server names it: its end time (seconds since 1970) and a counter that tells offers of the
// same time apart. Both 0 name no offer.
struct TMarketOfferID {
    std::uint32_t Timestamp = 0;
    std::uint16_t Counter = 0;
    bool isNull() const { return Timestamp == 0 && Counter == 0; }
    std::uint32_t getTimestamp() const { return Timestamp; }
    bool operator==(const TMarketOfferID&) const = default;
};

constexpr int MARKET_MAX_ACTIVE_OFFERS = 100;
// The store's coins, traded on the market as an item of this type.
constexpr int MARKET_COIN_OBJECT_TYPE = 22118;
constexpr int MARKET_OFFER_TEXT_LENGTH = 256;
constexpr int MARKET_LINE_LENGTH = 256;

// The final state of a finished offer; offers of the other lists carry MARKET_OFFER_STATE_NONE.
enum EMarketOfferState : int {
    MARKET_OFFER_CANCELLED = 1,
    MARKET_OFFER_EXPIRED = 2,
    MARKET_OFFER_COMPLETED = 3,
    MARKET_OFFER_STATE_NONE = 4,
};

struct TMarketOffer {
    TMarketOfferID OfferID;
    int ObjectType = 0;
    std::uint16_t Amount = 0;
    std::uint32_t PricePerObject = 0;
    char Text[MARKET_OFFER_TEXT_LENGTH] = "";  // the finished display line
    // A browse offer's line short enough for the offers dialog's narrow lists: the same facts in fewer words.
    char Row[MARKET_OFFER_TEXT_LENGTH] = "";
};

struct TMarketDepotItem {
    int ObjectType = 0;
    std::uint16_t Amount = 0;
};

// Set by the market-enter message: the character's gold available to the market.
extern std::uint64_t Money;
// Set whenever the depot items change; the windows read and clear it.
extern bool DepotItemsChanged;

// Offers. Buy says which side of the list of OfferType: buy offers or sell offers.
// Removes the offer of that id from its list and, unless Amount is 0, appends the new version with its display
// line. State is the final state of a history offer; CharacterName the offering character of a browse offer.
void SetMarketOffer(int OfferType, bool Buy, const TMarketOfferID& OfferID, int ObjectType, int Amount,
                    std::uint32_t PricePerObject, int State, const char* CharacterName);
// Browse offers by price, the best for the other side first; then by id.
void SortMarketOffers(int OfferType, bool Buy);
void ClearMarketOfferList(int OfferType, bool Buy);
void ClearAllMarketOffers();
int GetNumberOfMarketOffers(int OfferType, bool Buy);
// Null when Index is not below the count.
const TMarketOffer* GetMarketOffer(int OfferType, bool Buy, int Index);
TMarketOfferID GetMarketOfferID(int OfferType, bool Buy, int Index);
std::string GetMarketEntryName(int OfferType, bool Buy, int Index);  // "(unknown)" when absent
std::string GetBrowseOfferRow(bool Buy, int Index);                  // "(unknown)" when absent
int GetBrowseOfferAmount(bool Buy, int Index);
std::uint32_t GetBrowseOfferPrice(bool Buy, int Index);
// The item of the browse lists: of their first buy offer, else of their first sell offer; 0 when both are empty.
int GetBrowsedObjectType();
// Whether a list of that type changed since the last call.
bool FetchMarketUpdateFlag(int OfferType);

// Depot items, in arrival order.
void ClearDepotItems();
void AddDepotItem(int ObjectType, int Amount);
const std::vector<TMarketDepotItem>& GetDepotItems();
// The coin item counts the store's transferable coins, once the balance is known.
int GetOwnedItemCount(int ObjectType);

// Details and statistics of one item.
void SetMarketDetailObject(int ObjectType);
// "Name: Value", with a full stop when WithPeriod; an empty value adds nothing.
void AddMarketDetail(const char* Name, const char* Value, bool WithPeriod);
// Five lines; a sell side of at least 10 transactions on at least 5 active days sets the reference price.
void AddMarketStatistics(bool Buy, std::uint64_t Transactions, std::uint64_t TotalPrice, std::uint32_t HighestPrice,
                         std::uint32_t LowestPrice, int ActiveDays);
// Details true: the detail lines; false: the statistics lines.
int GetNumberOfMarketDetailLines(bool Details);
std::string GetMarketDetailLine(bool Details, int Index);  // empty when absent
int GetMarketDetailObject();
std::uint64_t GetMarketReferencePrice();  // 0 when the statistics do not make one trustworthy
bool FetchMarketDetailsUpdateFlag();
// A bid at 75% of the reference price or less, or an asking price at 125% or more.
bool IsDubiousMarketPrice(bool Buy, std::uint32_t Price);

void SetActiveMarketOffers(int Count);
int GetActiveMarketOffers();
int GetMaxMarketOfferAmount(int ObjectType);
std::string GetMarketCategoryName(int Category);
bool IsWeaponMarketCategory(int Category, bool ExcludeAmmunition);
// Empties the whole model, at program end.
void ExitMarket();
