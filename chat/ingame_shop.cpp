/*
 * Turns store offers and history entries into coloured display lines, keeps the category tree and
 * the coin balance, and hands store requests to the installed hooks. Incoming data is written to
 * the manager first and announced through a signal afterwards, so a subscriber that reads the
 * manager sees the new state. Offers find their place by category name, so the tree has to be
 * filled before setOffers is called. Purchases and coin transfers share PurchasePending, which
 * these methods set but do not reset.
 */
#include "chat/ingame_shop.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "appstate/message_queue.h"
#include "chat/store_hooks.h"
#include "foundation/error.h"
#include "platform/wall_clock.h"

namespace {
constexpr TColor LABEL_COLOR(247, 175, 72);
constexpr TColor UNAVAILABLE_COLOR(120, 120, 120);
constexpr TColor SPENT_COLOR(211, 60, 60);
constexpr TColor EARNED_COLOR(68, 173, 37);
constexpr TColor GIFT_COLOR(14, 132, 218);

// Indexed by the offer's Label, so a new label value needs its text here and a wider range test in
// getListText. The trailing space separates the label from the offer name.
constexpr const char* LABEL_TEXTS[] = {"", "New ", "Sale ", "Last Chance "};

constexpr std::int64_t SECONDS_PER_HOUR = 3600;
constexpr std::int64_t INGAME_SHOP_SECONDS_PER_DAY = 86400;

// By order, then by name. std::string compares its bytes as unsigned values and puts the shorter of two names with
// a common start first: "Ax" before "Axe" before "axe".
template <typename T>
bool PlacedBefore(const T& a, const T& b) {
    // Entries still at the default Order of -1 come before those placed at 0 or above.
    if (a.Order != b.Order) return a.Order < b.Order;
    return a.Name < b.Name;
}

template <typename T>
void SortPlaced(std::vector<T>& List) {
    std::sort(List.begin(), List.end(), PlacedBefore<T>);
}

// Only siblings are compared. Sorting moves whole categories within their vectors, so a pointer
// from findCategory may name another category afterwards.
void SortChildren(std::vector<TIngameShopCategory>& List) {
    SortPlaced(List);
    for (TIngameShopCategory& Category : List) SortChildren(Category.Children);
}

// Depth first, a category before its children.
template <typename TVisit>
void VisitCategories(std::vector<TIngameShopCategory>& List, TVisit&& Visit) {
    // Visit may change a category but must not add to or remove from the list being walked, which
    // would invalidate the loop.
    for (TIngameShopCategory& Category : List) {
        Visit(Category);
        VisitCategories(Category.Children, Visit);
    }
}

std::string FormatLocalTime(std::int64_t Seconds, const char* Format) {
    const std::time_t Time = static_cast<std::time_t>(Seconds);
    std::tm Local{};
    if (localtime_r(&Time, &Local) == nullptr) return {};
    char Text[64];
    // strftime returns 0 when the result does not fit, and the buffer is then unspecified;
    // building the string from Length gives an empty text instead.
    const std::size_t Length = std::strftime(Text, sizeof(Text), Format, &Local);
    return std::string(Text, Length);
}

// Meant for counts from 1 up, which is what getTimeLeftText passes: 1 gives "1 day", 2 gives "2
// days".
std::string Plural(std::int64_t Count, const char* Unit) {
    return std::to_string(Count) + " " + Unit + (Count > 1 ? "s" : "");
}
}  // namespace

std::string TIngameShopOffer::getDiscountText() const {
    // A price of 0 without a regular price would divide 0 by 0: no discount.
    const std::int32_t Regular = getRegularPrice();
    // The cast keeps the division from being done in integers: 75 of 100 gives 0.75 and so "-25%",
    // where an integer quotient of 0 would give "-100%".
    const double Percent = Regular == 0 ? 0.0 : (1.0 - static_cast<double>(Price) / Regular) * 100.0;
    return "-" + std::to_string(std::lround(Percent)) + "%";
}

std::string TIngameShopOffer::getTimeLeftText() const {
    const std::int64_t Remaining = SaleEnd - ReadWallClockSeconds();
    if (Remaining <= 0) return {};
    // Whole units, rounded down, and only the largest is shown: 90000 seconds are 1 day and 1 hour
    // and read "1 day"; 7199 seconds read "1 hour".
    const std::int64_t Days = Remaining / INGAME_SHOP_SECONDS_PER_DAY;
    const std::int64_t Hours = (Remaining - Days * INGAME_SHOP_SECONDS_PER_DAY) / SECONDS_PER_HOUR;
    if (Days >= 1) return Plural(Days, "day");
    if (Hours >= 1) return Plural(Hours, "hour");
    return "less than 1 hour";
}

std::string TIngameShopOffer::getSalePriceText() const {
    return "Sale price: " + std::to_string(Price) + " Coins (" + getDiscountText() +
           ", original price: " + std::to_string(getRegularPrice()) + " Coins)";
}

std::string TIngameShopOffer::getSaleEndText() const {
    return "Sale ends: " + FormatLocalTime(SaleEnd, "%Y-%m-%d %H:%M") + " (" + getTimeLeftText() + " left)";
}

TFormattedText TIngameShopOffer::getListText() const {
    TFormattedText Text;
    // The range test also protects the array index, since Label is a plain integer. The label
    // keeps its own colour even when the rest of the line is greyed out.
    if (In(Label, SHOPLABEL_NEW, SHOPLABEL_LAST_CHANCE)) Text.add(MakeTextSection(LABEL_TEXTS[Label], LABEL_COLOR));
    const auto Section = [this](const std::string& Part) {
        return Availability == 1 ? MakeTextSection(Part, UNAVAILABLE_COLOR) : MakeTextSection(Part);
    };
    Text.add(Section(Name));
    Text.add(Section(" | " + std::to_string(Price) + " Coins"));
    // Without a regular price getRegularPrice returns Price itself, so the first test fails and no
    // discount is shown.
    if (getRegularPrice() > Price && SaleEnd > 0) {
        Text.add(Section(" (" + getDiscountText() + ", " + getTimeLeftText() + " left)"));
    }
    return Text;
}

TFormattedText TIngameShopHistoryEntry::getListText() const {
    TFormattedText Text;
    Text.add(MakeTextSection(FormatLocalTime(Time, "%Y-%m-%d, %H:%M:%S: ")));
    if (Type == SHOPHISTORY_TRANSACTION) {
        const std::string Number = std::to_string(Amount);
        // to_string already writes the minus sign, while the plus has to be added: -50 reads
        // "-50", 50 reads "+50".
        if (Amount < 0)
            Text.add(MakeTextSection(Number, SPENT_COLOR));
        else if (Amount > 0)
            Text.add(MakeTextSection("+" + Number, EARNED_COLOR));
        else
            Text.add(MakeTextSection(Number));
    } else if (Type == SHOPHISTORY_GIFT) {
        Text.add(MakeTextSection("Gift", GIFT_COLOR));
    } else if (Type == SHOPHISTORY_REFUND) {
        Text.add(MakeTextSection("Refunded", GIFT_COLOR));
    }
    Text.add(MakeTextSection(" " + Description));
    return Text;
}

// The category starts without offers and with OffersLoaded false; setOffers changes both.
TIngameShopCategory::TIngameShopCategory(std::string Name, std::string Description, std::vector<std::string> Icons,
                                         std::int32_t Order, std::int32_t Highlight)
    : Name(std::move(Name)),
      Description(std::move(Description)),
      Icons(std::move(Icons)),
      Order(Order),
      Highlight(Highlight) {}

void TIngameShopManager::setBalance(std::int32_t Coins, std::int32_t TransferableCoins) {
    Balance = {Coins, TransferableCoins};
    BalanceKnown = true;
    BalanceSignal(Balance, true, BalanceUpdating);
}

void TIngameShopManager::setBalanceUnknown() {
    BalanceKnown = false;
    // Subscribers still receive the old amounts here and must look at the Known argument before
    // showing them.
    BalanceSignal(Balance, false, BalanceUpdating);
}

void TIngameShopManager::setBalanceUpdating(bool Updating) {
    BalanceUpdating = Updating;
    BalanceSignal(Balance, BalanceKnown, Updating);
}

void TIngameShopManager::sortCategories() { SortChildren(Categories); }

// The result points into List and goes stale once the tree is changed or sorted.
const TIngameShopCategory* TIngameShopManager::findCategory(const std::string& Name,
                                                            const std::vector<TIngameShopCategory>& List) {
    for (const TIngameShopCategory& Category : List) {
        if (Category.Name == Name) return &Category;
        if (const TIngameShopCategory* Found = findCategory(Name, Category.Children)) return Found;
    }
    return nullptr;
}

TIngameShopCategory* TIngameShopManager::findCategory(const std::string& Name, std::vector<TIngameShopCategory>& List) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is valid because List itself is not const.
    return const_cast<TIngameShopCategory*>(findCategory(Name, std::as_const(List)));
}

TIngameShopCategory TIngameShopManager::getCategory(const std::string& Name) const {
    const TIngameShopCategory* Found = findCategory(Name, Categories);
    return Found != nullptr ? *Found : TIngameShopCategory();
}

void TIngameShopManager::setOffers(const std::string& CategoryName, const std::vector<TIngameShopOffer>& Offers,
                                   const std::vector<TIngameShopOfferPlacement>& Placements) {
    // Clearing first makes a repeated answer replace the old offers. OffersLoaded is set even if
    // no offer follows, which tells an empty category from one not loaded yet.
    VisitCategories(Categories, [&](TIngameShopCategory& Category) {
        if (Category.Name != CategoryName) return;
        Category.Offers.clear();
        Category.OffersLoaded = true;
    });
    TIngameShopCategory* Target = findCategory(CategoryName, Categories);
    if (Target == nullptr) return;
    // The placements decide what is listed: an offer without one is left out, one placed twice
    // appears twice, and a placement with an unknown id is skipped.
    for (const TIngameShopOfferPlacement& Placement : Placements) {
        const auto Offer = std::find_if(Offers.begin(), Offers.end(), [&](const TIngameShopOffer& Candidate) {
            return Candidate.Id == Placement.OfferID;
        });
        if (Offer == Offers.end()) continue;
        Target->Offers.push_back(*Offer);
        // Order is set on the category's own copy, as the received offers are const.
        Target->Offers.back().Order = Placement.Order;
    }
    // This reorders offers only, not categories, so Target stays valid.
    VisitCategories(Categories, [](TIngameShopCategory& Category) { SortPlaced(Category.Offers); });
    CurrentCategory = Target->Name;
    const TIngameShopCategory Copy = *Target;  // a subscriber may change the tree
    CategorySignal(Copy);
}

void TIngameShopManager::notifyCurrentCategory() {
    const TIngameShopCategory Current = getCategory(CurrentCategory);
    // An empty name means that no offers have arrived yet or that the category has left the tree.
    if (Current.Name.empty()) return;
    CategorySignal(Current);
}

void TIngameShopManager::openStore(bool Request, int ServiceKind, const std::string& Category) try {
    // ServiceKind and Category matter only for a request; opening the dialog ignores them.
    if (!Request) {
        PostControlMessage(STORE, 0, 0);
        return;
    }
    CHECK(StoreHooks().SendOpenShop != nullptr);
    StoreHooks().SendOpenShop(ServiceKind, Category);
}
PASS_ON(ServiceKind)

void TIngameShopManager::purchaseOffer(std::uint32_t OfferID) try {
    if (PurchasePending) return;
    CHECK(StoreHooks().SendBuyShopOffer != nullptr);
    StoreHooks().SendBuyShopOffer(OfferID);
    // Set only after the hook has returned, so a send that throws does not block the next attempt.
    PurchasePending = true;
}
PASS_ON(OfferID)

void TIngameShopManager::transferCoins(const std::string& Recipient, std::uint32_t Amount) try {
    // The flag is shared with purchaseOffer: either request holds back the other, and the call
    // returns without telling the caller.
    if (PurchasePending) return;
    CHECK(StoreHooks().SendTransferCoins != nullptr);
    StoreHooks().SendTransferCoins(Recipient, Amount);
    PurchasePending = true;
}
PASS_ON(Amount)
