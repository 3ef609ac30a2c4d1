#include "chat/market_state.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>

#include "chat/ingame_shop.h"
#include "foundation/error.h"
#include "foundation/open_index.h"
#include "foundation/text.h"
#include "world/object_types.h"

int MarketWindow = MARKET_WINDOW_NONE;
int PlayerVocation = 0;
bool MarketRequestPending = false;
std::uint64_t Money = 0;
bool DepotItemsChanged = false;

namespace {
constexpr int OFFER_TYPES = 3;
constexpr int CUMULATIVE_MAX_AMOUNT = 64000;
constexpr int SINGLE_MAX_AMOUNT = 2000;
// A sell side this busy makes its average trustworthy.
constexpr std::uint64_t REFERENCE_MIN_TRANSACTIONS = 10;
constexpr int REFERENCE_MIN_ACTIVE_DAYS = 5;
// Split so that no "??" runs into the next character as a trigraph would.
constexpr const char* UNKNOWN_DATE =
    "????"
    "-??"
    "-??"
    " ??"
    ":??"
    ":??";

// Where an offer of a list stands in its records, with the words it is sorted by, so that sorting and merging
// move these small entries rather than the long records.
struct TOfferPlace {
    std::uint64_t Primary = 0;    // the price, turned round for the buy side, then the end time
    std::uint16_t Secondary = 0;  // the counter
    int Record = 0;
    bool operator<(const TOfferPlace& Other) const {
        return Primary != Other.Primary ? Primary < Other.Primary : Secondary < Other.Secondary;
    }
};

std::uint64_t OfferKey(const TMarketOfferID& OfferID) {
    return (static_cast<std::uint64_t>(OfferID.Timestamp) << 16) | OfferID.Counter;
}

// One list of offers. A browse answer may bring many thousand offers, each replacing one listed before, so an
// offer is found by its id and a replaced or removed one is only marked (Amount 0, which no listed offer has) and
// dropped by the next reader at once, never erased from the middle one by one.
struct TOfferList {
    std::vector<TMarketOffer> Records;  // appended as they come, the marked ones included
    std::vector<TOfferPlace> Places;    // the list's order; may name marked records
    // The listed offers only, by OfferKey: a browse answer looks up every offer it brings, so they stand in one
    // flat table rather than a node each. A key has one record at most.
    TOpenIndex RecordByID;
    int MarkedPlaces = 0;   // entries of Places that name a marked record
    int MarkedRecords = 0;  // marked entries of Records
    int SortedPlaces = 0;   // the front of Places known to be in sort order; offers come in behind it

    void clear() {
        Records.clear();
        Places.clear();
        RecordByID.clear();
        MarkedPlaces = MarkedRecords = SortedPlaces = 0;
    }

    int size() {
        dropMarkedPlaces();
        return static_cast<int>(Places.size());
    }

    const TMarketOffer* at(int Index) {
        dropMarkedPlaces();
        if (Index < 0 || Index >= static_cast<int>(Places.size())) return nullptr;
        return &Records[Places[Index].Record];
    }

    // Marks the listed offer of that id and, unless Amount is 0, appends a record for the new one and returns it
    // for its lines to be written into: the record is built where it stays, never copied.
    TMarketOffer* set(const TMarketOfferID& OfferID, int ObjectType, std::uint16_t Amount,
                      std::uint32_t PricePerObject, bool Buy) {
        // Many replacements of the same offers would otherwise let the records grow without end.
        if (MarkedRecords > RecordByID.size() + MARKED_RECORDS_KEPT) dropMarkedRecords();
        const std::uint64_t Key = OfferKey(OfferID);
        const int Old = RecordByID.find(Key);
        if (Old >= 0) {
            Records[Old].Amount = 0;
            ++MarkedPlaces;
            ++MarkedRecords;
        }
        if (Amount == 0) {
            if (Old >= 0) RecordByID.remove(Key, Old);
            return nullptr;
        }
        const int Record = static_cast<int>(Records.size());
        TMarketOffer& Offer = Records.emplace_back();
        Offer.OfferID = OfferID;
        Offer.ObjectType = ObjectType;
        Offer.Amount = Amount;
        Offer.PricePerObject = PricePerObject;
        const std::uint32_t Price = Buy ? ~PricePerObject : PricePerObject;
        Places.push_back({(static_cast<std::uint64_t>(Price) << 32) | OfferID.Timestamp, OfferID.Counter, Record});
        if (Old >= 0)
            RecordByID.replace(Key, Old, Record);
        else
            RecordByID.add(Key, Record);
        return &Offer;
    }

    // The offers that came in behind the sorted front are sorted alone and merged into it.
    void sort() {
        dropMarkedPlaces();
        const auto Front = Places.begin() + SortedPlaces;
        std::sort(Front, Places.end());
        std::inplace_merge(Places.begin(), Front, Places.end());
        SortedPlaces = static_cast<int>(Places.size());
    }

private:
    static constexpr int MARKED_RECORDS_KEPT = 1024;

    bool marked(const TOfferPlace& Place) const { return Records[Place.Record].Amount == 0; }

    void dropMarkedPlaces() {
        if (MarkedPlaces == 0) return;
        int Kept = 0, SortedKept = 0;
        for (int Index = 0; Index < static_cast<int>(Places.size()); ++Index) {
            if (marked(Places[Index])) continue;
            if (Index < SortedPlaces) ++SortedKept;
            Places[Kept++] = Places[Index];
        }
        Places.resize(Kept);
        SortedPlaces = SortedKept;
        MarkedPlaces = 0;
    }

    // In place, keeping the storage: records of a browse list run to megabytes, and fresh storage of that size
    // costs more in page faults than the copying itself.
    void dropMarkedRecords() {
        dropMarkedPlaces();
        std::vector<int> NewPosition(Records.size(), -1);
        int Kept = 0;
        for (int Record = 0; Record < static_cast<int>(Records.size()); ++Record) {
            if (Records[Record].Amount == 0) continue;
            if (Kept != Record) Records[Kept] = Records[Record];
            NewPosition[Record] = Kept++;
        }
        Records.resize(Kept);
        for (TOfferPlace& Place : Places) Place.Record = NewPosition[Place.Record];
        RecordByID.mapValues([&](int Record) { return NewPosition[static_cast<std::size_t>(Record)]; });
        MarkedRecords = 0;
    }
};

TOfferList OfferLists[OFFER_TYPES][2];  // by type, then 1 for buy and 0 for sell
bool OffersChanged[OFFER_TYPES] = {};
std::vector<TMarketDepotItem> DepotItems;
std::vector<std::string> DetailLines;
std::vector<std::string> StatisticLines;
int DetailObjectType = 0;
std::uint64_t ReferencePrice = 0;
bool DetailsChanged = false;
int ActiveOffers = 0;

struct TCategoryName {
    int Category;
    const char* Name;
};
constexpr TCategoryName CATEGORY_NAMES[] = {
    {1, "Armors"},
    {2, "Amulets"},
    {3, "Boots"},
    {4, "Containers"},
    {5, "Decoration"},
    {6, "Food"},
    {7, "Helmets and Hats "},
    {8, "Legs"},
    {9, "Others"},
    {10, "Potions"},
    {11, "Rings"},
    {12, "Runes"},
    {13, "Shields"},
    {14, "Tools"},
    {15, "Valuables"},
    {16, "Weapons: Ammunition"},
    {17, "Weapons: Axes"},
    {18, "Weapons: Clubs"},
    {19, "Weapons: Distance"},
    {20, "Weapons: Swords"},
    {21, "Weapons: Wands"},
    {23, "Olvek Coins"},
    {24, "Weapons: All"},
};
constexpr int CATEGORY_AMMUNITION = 16;
constexpr int CATEGORY_WEAPONS_ALL = 24;

TOfferList& OfferList(int OfferType, bool Buy) {
    CHECK_AS(In(OfferType, MARKETOFFERTYPE_HISTORY, MARKETOFFERTYPE_BROWSEOFFER), "In(OfferType, 0, 2)", OfferType);
    return OfferLists[OfferType][Buy ? 1 : 0];
}

const TMarketOffer* FindOffer(int OfferType, bool Buy, int Index) { return OfferList(OfferType, Buy).at(Index); }

std::string Number(std::uint64_t Value) { return FormatNumber(static_cast<std::int64_t>(Value), false); }

// Appends to a line of fixed room and cuts it where the room ends, as FormatBounded cuts. A browse answer writes
// two lines for each of many thousand offers: formatting them through printf was most of the answer's cost.
class TLineWriter {
public:
    TLineWriter(char* Line, std::size_t Room) : Line(Line), Room(Room) { Line[0] = 0; }

    TLineWriter& operator<<(const char* Text) { return append(Text, std::strlen(Text)); }

    TLineWriter& append(const char* Text, std::size_t Length) {
        const std::size_t Taken = std::min(Length, Room - 1 - Used);
        std::memcpy(Line + Used, Text, Taken);
        Used += Taken;
        Line[Used] = 0;
        return *this;
    }

    // With a comma between groups of three digits, as FormatNumber writes it.
    TLineWriter& number(std::uint64_t Value) {
        char Text[32];
        char* const End = Text + sizeof(Text);
        char* First = End;
        int Digits = 0;
        do {
            if (Digits > 0 && Digits % 3 == 0) *--First = ',';
            *--First = static_cast<char>('0' + Value % 10);
            Value /= 10;
            ++Digits;
        } while (Value != 0);
        return append(First, static_cast<std::size_t>(End - First));
    }

private:
    char* Line;
    std::size_t Room;
    std::size_t Used = 0;
};

constexpr int DATE_LENGTH = 19;        // "YYYY-MM-DD HH:MM:SS"
constexpr int SHORT_DATE_FIRST = 5;    // the short date "MM-DD HH:MM" stands within the full one
constexpr int SHORT_DATE_LENGTH = 11;

void PutDigits(char* Text, int Value, int Count) {
    for (int Digit = Count - 1; Digit >= 0; --Digit, Value /= 10) Text[Digit] = static_cast<char>('0' + Value % 10);
}

// The local end time, "YYYY-MM-DD HH:MM:SS"; false when the time has no local form. 32-bit timestamps end
// before the year 2107, so the year always takes four places.
bool EndDate(std::uint32_t Timestamp, char (&Text)[DATE_LENGTH + 1]) {
    const std::time_t Time = static_cast<std::time_t>(Timestamp);
    std::tm Local{};
    if (localtime_r(&Time, &Local) == nullptr || !In(Local.tm_year + 1900, 0, 9999)) return false;
    std::memcpy(Text, "0000-00-00 00:00:00", sizeof(Text));
    PutDigits(Text, Local.tm_year + 1900, 4);
    PutDigits(Text + 5, Local.tm_mon + 1, 2);
    PutDigits(Text + 8, Local.tm_mday, 2);
    PutDigits(Text + 11, Local.tm_hour, 2);
    PutDigits(Text + 14, Local.tm_min, 2);
    PutDigits(Text + 17, Local.tm_sec, 2);
    return true;
}

const char* StateText(bool Buy, int State) {
    switch (State) {
        case MARKET_OFFER_CANCELLED:
            return "cancelled";
        case MARKET_OFFER_EXPIRED:
            return "expired";
        case MARKET_OFFER_COMPLETED:
            return Buy ? "bought" : "sold";
        default:
            return "unknown";
    }
}

// The display line, built once when the offer arrives; only history and own offers name the item (ItemName).
void FormatOfferText(TMarketOffer& Offer, int OfferType, bool Buy, int State, const char* ItemName,
                     const char* CharacterName) {
    char Date[DATE_LENGTH + 1];
    const bool Known = EndDate(Offer.OfferID.Timestamp, Date);
    const std::uint64_t Total = static_cast<std::uint64_t>(Offer.Amount) * Offer.PricePerObject;
    TLineWriter Text(Offer.Text, sizeof(Offer.Text));
    if (OfferType != MARKETOFFERTYPE_BROWSEOFFER) Text << ItemName << ": ";
    Text << "amount ";
    Text.number(Offer.Amount) << " / ";
    Text.number(Offer.PricePerObject) << " gold each / ";
    Text.number(Total) << " gold total / ends " << (Known ? Date : UNKNOWN_DATE);
    if (OfferType == MARKETOFFERTYPE_HISTORY) Text << " / " << StateText(Buy, State);
    if (OfferType != MARKETOFFERTYPE_BROWSEOFFER) return;
    Text << " (offer from " << CharacterName << ")";
    TLineWriter Row(Offer.Row, sizeof(Offer.Row));
    Row.number(Offer.Amount) << " x ";
    Row.number(Offer.PricePerObject) << " = ";
    Row.number(Total) << " gold, ends ";
    if (Known)
        Row.append(Date + SHORT_DATE_FIRST, SHORT_DATE_LENGTH);
    else
        Row << UNKNOWN_DATE;
    Row << " (" << CharacterName << ")";
}

void AddLine(std::vector<std::string>& Lines, const char* Format, const std::string& Value) {
    char Line[MARKET_LINE_LENGTH];
    FormatBounded(Line, sizeof(Line), Format, Value.c_str());
    Lines.emplace_back(Line);
}

// Exactly the average rounded half up, without a floating-point detour for large sums.
std::uint64_t RoundedAverage(std::uint64_t Total, std::uint64_t Count) {
    if (Count == 0) return 0;
    const std::uint64_t Quotient = Total / Count, Remainder = Total % Count;
    return Quotient + (Remainder >= Count - Remainder ? 1 : 0);
}
}  // namespace

void SetMarketOffer(int OfferType, bool Buy, const TMarketOfferID& OfferID, int ObjectType, int Amount,
                    std::uint32_t PricePerObject, int State, const char* CharacterName) try {
    CHECK_AS(ObjectType != 0, "ObjectType != 0", ObjectType);
    CHECK_AS(PricePerObject != 0, "PricePerObject != 0");
    CHECK_AS(CharacterName != nullptr, "CharacterName != NULL");
    CHECK_AS(In(Amount, 0, 0xFFFF), "In(Amount, 0, 0xFFFF)", Amount);
    TOfferList& List = OfferList(OfferType, Buy);
    // The item is looked up before anything changes, so that a failure leaves the list as it was; nothing after
    // it fails.
    const char* ItemName = OfferType != MARKETOFFERTYPE_BROWSEOFFER && Amount != 0
                               ? GetObjectTypeEntry(ObjectType).Name
                               : "";
    TMarketOffer* Offer = List.set(OfferID, ObjectType, static_cast<std::uint16_t>(Amount), PricePerObject, Buy);
    if (Offer != nullptr) FormatOfferText(*Offer, OfferType, Buy, State, ItemName, CharacterName);
    OffersChanged[OfferType] = true;
}
PASS_ON(OfferType, ObjectType)

void SortMarketOffers(int OfferType, bool Buy) try {
    OfferList(OfferType, Buy).sort();
    OffersChanged[OfferType] = true;
}
PASS_ON(OfferType)

void ClearMarketOfferList(int OfferType, bool Buy) try {
    OfferList(OfferType, Buy).clear();
    OffersChanged[OfferType] = true;
}
PASS_ON(OfferType)

void ClearAllMarketOffers() {
    for (int OfferType = MARKETOFFERTYPE_HISTORY; OfferType <= MARKETOFFERTYPE_BROWSEOFFER; ++OfferType) {
        ClearMarketOfferList(OfferType, true);
        ClearMarketOfferList(OfferType, false);
    }
}

int GetNumberOfMarketOffers(int OfferType, bool Buy) try { return OfferList(OfferType, Buy).size(); }
PASS_ON(OfferType)

const TMarketOffer* GetMarketOffer(int OfferType, bool Buy, int Index) try { return FindOffer(OfferType, Buy, Index); }
PASS_ON(OfferType, Index)

TMarketOfferID GetMarketOfferID(int OfferType, bool Buy, int Index) try {
    const TMarketOffer* Offer = FindOffer(OfferType, Buy, Index);
    return Offer != nullptr ? Offer->OfferID : TMarketOfferID();
}
PASS_ON(OfferType, Index)

std::string GetMarketEntryName(int OfferType, bool Buy, int Index) try {
    const TMarketOffer* Offer = FindOffer(OfferType, Buy, Index);
    return Offer != nullptr ? Offer->Text : "(unknown)";
}
PASS_ON(OfferType, Index)

std::string GetBrowseOfferRow(bool Buy, int Index) try {
    const TMarketOffer* Offer = FindOffer(MARKETOFFERTYPE_BROWSEOFFER, Buy, Index);
    return Offer != nullptr ? Offer->Row : "(unknown)";
}
PASS_ON(Index)

int GetBrowseOfferAmount(bool Buy, int Index) {
    const TMarketOffer* Offer = FindOffer(MARKETOFFERTYPE_BROWSEOFFER, Buy, Index);
    return Offer != nullptr ? Offer->Amount : 0;
}

std::uint32_t GetBrowseOfferPrice(bool Buy, int Index) {
    const TMarketOffer* Offer = FindOffer(MARKETOFFERTYPE_BROWSEOFFER, Buy, Index);
    return Offer != nullptr ? Offer->PricePerObject : 0;
}

int GetBrowsedObjectType() {
    for (const bool Buy : {true, false}) {
        const TMarketOffer* First = OfferList(MARKETOFFERTYPE_BROWSEOFFER, Buy).at(0);
        if (First != nullptr) return First->ObjectType;
    }
    return 0;
}

bool FetchMarketUpdateFlag(int OfferType) try {
    CHECK_AS(In(OfferType, MARKETOFFERTYPE_HISTORY, MARKETOFFERTYPE_BROWSEOFFER), "In(OfferType, 0, 2)", OfferType);
    const bool Changed = OffersChanged[OfferType];
    OffersChanged[OfferType] = false;
    return Changed;
}
PASS_ON(OfferType)

void ClearDepotItems() {
    DepotItems.clear();
    DepotItemsChanged = true;
}

void AddDepotItem(int ObjectType, int Amount) try {
    CHECK_AS(ObjectType != 0, "ObjectType != 0", ObjectType);
    CHECK_AS(Amount != 0, "Amount != 0", Amount);
    CHECK_AS(In(Amount, 1, 0xFFFF), "In(Amount, 1, 0xFFFF)", Amount);
    DepotItems.push_back({ObjectType, static_cast<std::uint16_t>(Amount)});
    DepotItemsChanged = true;
}
PASS_ON(ObjectType, Amount)

const std::vector<TMarketDepotItem>& GetDepotItems() { return DepotItems; }

int GetOwnedItemCount(int ObjectType) {
    if (ObjectType == MARKET_COIN_OBJECT_TYPE) {
        const TIngameShopManager& Store = *TIngameShopManager::getInstance();
        return Store.BalanceKnown ? Store.Balance.TransferableCoins : 0;
    }
    for (const TMarketDepotItem& Item : DepotItems)
        if (Item.ObjectType == ObjectType) return Item.Amount;
    return 0;
}

void SetMarketDetailObject(int ObjectType) {
    DetailObjectType = ObjectType;
    ReferencePrice = 0;
    DetailLines.clear();
    StatisticLines.clear();
    DetailsChanged = true;
}

void AddMarketDetail(const char* Name, const char* Value, bool WithPeriod) try {
    CHECK_AS(Name != nullptr, "Name != NULL");
    CHECK_AS(Value != nullptr, "Value != NULL");
    if (*Value == 0) return;
    char Line[MARKET_LINE_LENGTH];
    FormatBounded(Line, sizeof(Line), "%s: %s%s", Name, Value, WithPeriod ? "." : "");
    DetailLines.emplace_back(Line);
    DetailsChanged = true;
}
PASS_ON()

void AddMarketStatistics(bool Buy, std::uint64_t Transactions, std::uint64_t TotalPrice, std::uint32_t HighestPrice,
                         std::uint32_t LowestPrice, int ActiveDays) try {
    const std::uint64_t Average = RoundedAverage(TotalPrice, Transactions);
    if (!Buy && Transactions >= REFERENCE_MIN_TRANSACTIONS && ActiveDays >= REFERENCE_MIN_ACTIVE_DAYS)
        ReferencePrice = Average;
    StatisticLines.emplace_back(Buy ? "Buy Offers:" : "Sell Offers:");
    AddLine(StatisticLines, "  Number of Transactions: %s", Number(Transactions));
    AddLine(StatisticLines, "  Highest Price: %s gold", Number(HighestPrice));
    AddLine(StatisticLines, "  Average Price: %s gold", Number(Average));
    AddLine(StatisticLines, "  Lowest Price: %s gold", Number(LowestPrice));
    DetailsChanged = true;
}
PASS_ON(Transactions, ActiveDays)

int GetNumberOfMarketDetailLines(bool Details) {
    return static_cast<int>((Details ? DetailLines : StatisticLines).size());
}

std::string GetMarketDetailLine(bool Details, int Index) {
    const std::vector<std::string>& Lines = Details ? DetailLines : StatisticLines;
    if (Index < 0 || Index >= static_cast<int>(Lines.size())) return {};
    return Lines[Index];
}

int GetMarketDetailObject() { return DetailObjectType; }

std::uint64_t GetMarketReferencePrice() { return ReferencePrice; }

bool FetchMarketDetailsUpdateFlag() {
    const bool Changed = DetailsChanged;
    DetailsChanged = false;
    return Changed;
}

bool IsDubiousMarketPrice(bool Buy, std::uint32_t Price) {
    if (ReferencePrice == 0) return false;
    if (Buy) return Price <= ReferencePrice - ReferencePrice / 4;
    return Price >= ReferencePrice + ReferencePrice / 4;
}

void SetActiveMarketOffers(int Count) try {
    CHECK_AS(In(Count, 0, MARKET_MAX_ACTIVE_OFFERS), "In(ActiveOffers, 0, MARKET_MAX_ACTIVE_OFFERS)", Count);
    ActiveOffers = Count;
}
PASS_ON(Count)

int GetActiveMarketOffers() { return ActiveOffers; }

int GetMaxMarketOfferAmount(int ObjectType) try {
    CHECK_AS(ObjectType >= 0, "ObjectType >= 0", ObjectType);
    return GetObjectFlag(ObjectType, CUMULATIVE) ? CUMULATIVE_MAX_AMOUNT : SINGLE_MAX_AMOUNT;
}
PASS_ON(ObjectType)

std::string GetMarketCategoryName(int Category) {
    for (const TCategoryName& Entry : CATEGORY_NAMES)
        if (Entry.Category == Category) return Entry.Name;
    return "(unknown)";
}

bool IsWeaponMarketCategory(int Category, bool ExcludeAmmunition) {
    if (Category == CATEGORY_AMMUNITION) return !ExcludeAmmunition;
    return In(Category, CATEGORY_AMMUNITION + 1, CATEGORY_AMMUNITION + 5) || Category == CATEGORY_WEAPONS_ALL;
}

void ExitMarket() {
    MarketWindow = MARKET_WINDOW_NONE;
    Money = 0;
    PlayerVocation = 0;
    ClearDepotItems();
    ClearAllMarketOffers();
    SetMarketDetailObject(0);
}
