/*
 * Keeps the buddies in a linked list, finds them by id through a hash map of list iterators, and
 * puts them in display order only when that order is read. Setters, `sort` and `setHideOffline`
 * raise OrderStale; adding, removing and clearing raise IndexStale. The row readers call
 * `refreshOrder` first, which sorts if needed and then rebuilds the index vector and the shown
 * count. Sorting a std::list relinks nodes without moving them, so the iterators in the map and
 * references to entries survive it. The configuration handlers at the end work on the single list
 * that `GetBuddyList` creates.
 */
#include "chat/buddy_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/script_file.h"
#include "foundation/text.h"

namespace {
// With a LoginTime of 5000, `isJustLoggedIn` holds up to 5999 and ends at 6000.
constexpr std::int64_t JUST_LOGGED_IN_MS = 1000;
constexpr int LOGIN_NOTICE_SIZE = 100;

// Below 0 when a goes before b under Method, 0 when the method does not tell them apart.
int Compare(int Method, const TBuddyData& a, const TBuddyData& b) {
    switch (Method) {
        case BUDDY_SORT_BY_NAME:
            // Byte order, so capitals come before small letters: "Zed" goes before "adam".
            return std::strcmp(a.getName(), b.getName());
        case BUDDY_SORT_BY_TYPE:
            return static_cast<int>(a.getIcon()) - static_cast<int>(b.getIcon());
        case BUDDY_SORT_BY_STATUS:
            // The operands are swapped to put online entries first: a online and b offline gives 0
            // - 1 = -1. Offline and pending both count as 0 and tie, which leaves them to the next
            // key.
            return static_cast<int>(b.getState() == BUDDYSTATE_ONLINE) -
                   static_cast<int>(a.getState() == BUDDYSTATE_ONLINE);
        default:
            return 0;
    }
}

std::unique_ptr<TBuddyManager> BuddyList;
}  // namespace

// One shared object stands for every failed lookup, so callers must recognise it by its address
// and not write to it: a change would show up in later failed lookups.
TBuddyData TBuddyManager::NULL_BUDDY(0);

void TBuddyData::setDescription(const char* Description) try {
    const int Length = static_cast<int>(std::strlen(Description));
    CHECK_AS(Length < MAX_DESCRIPTION_LENGTH, "strlen(Description)<TBuddyData::MAX_DESCRIPTION_LENGTH", Length);
    // The description is no sort key, so setting it leaves the order flags alone.
    this->Description = Description;
}
PASS_ON(CharacterID)

void TBuddyData::setState(int BuddyState, bool Announce) try {
    CHECK_AS(In(BuddyState, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING),
             "In(BuddyState, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING)", BuddyState);
    // This compares with the old state and so must run before the assignment below. Going from
    // pending to online, or staying online, leaves LoginTime as it was.
    if (BuddyState == BUDDYSTATE_ONLINE && Announce && this->BuddyState == BUDDYSTATE_OFFLINE)
        LoginTime = static_cast<std::uint64_t>(GetMilliseconds());
    this->BuddyState = BuddyState;
}
PASS_ON(CharacterID)

bool TBuddyData::isJustLoggedIn() const {
    return BuddyState == BUDDYSTATE_ONLINE &&
           GetMilliseconds() < static_cast<std::int64_t>(LoginTime) + JUST_LOGGED_IN_MS;
}

TBuddyData& TBuddyManager::findBuddy(std::uint32_t CharacterID) {
    const auto Found = ByID.find(CharacterID);
    return Found != ByID.end() ? *Found->second : NULL_BUDDY;
}

// By the entry found, not by its id: a server may list a character with id 0, the id NULL_BUDDY has too.
bool TBuddyManager::isBuddy(std::uint32_t CharacterID) { return &findBuddy(CharacterID) != &NULL_BUDDY; }

// Walks the whole list, since only ids are indexed, and matches the name exactly, including case.
bool TBuddyManager::isBuddy(const char* Name) const {
    return std::any_of(Buddies.begin(), Buddies.end(), [Name](const TBuddyData& Buddy) { return Buddy.Name == Name; });
}

TBuddyData& TBuddyManager::addBuddy(std::uint32_t CharacterID) {
    if (isBuddy(CharacterID)) return NULL_BUDDY;
    TBuddyData& Buddy = Buddies.emplace_back(CharacterID);
    // A list iterator stays valid while other entries come, go or are sorted, so the map needs an
    // update only when its own entry is removed.
    ByID.emplace(CharacterID, std::prev(Buddies.end()));
    // No sort is asked for: the new entry is offline, so at the end it cannot come before an
    // online one, and the setters that fill it in raise OrderStale themselves.
    IndexStale = true;
    return Buddy;
}

TBuddyData& TBuddyManager::getOrAddBuddy(std::uint32_t CharacterID) {
    TBuddyData& Found = findBuddy(CharacterID);
    // Does not answer NULL_BUDDY: `addBuddy` refuses only a listed id, and the lookup has just
    // shown that this one is missing.
    return &Found != &NULL_BUDDY ? Found : addBuddy(CharacterID);
}

void TBuddyManager::removeBuddy(std::uint32_t CharacterID) {
    const auto Found = ByID.find(CharacterID);
    if (Found == ByID.end()) return;
    // The list entry goes first because its iterator is read from the map entry erased next.
    Buddies.erase(Found->second);
    ByID.erase(Found);
    // The rest keep their order, so no sort is needed, but Order still holds the erased iterator
    // and must be rebuilt before it is read.
    IndexStale = true;
}

void TBuddyManager::clear() {
    ByID.clear();
    Buddies.clear();
    IndexStale = true;
}

void TBuddyManager::setName(TBuddyData& Buddy, const char* Name) {
    Buddy.Name = Name;
    OrderStale = true;
}

void TBuddyManager::setIcon(TBuddyData& Buddy, std::uint8_t Icon) {
    Buddy.Icon = Icon;
    OrderStale = true;
}

void TBuddyManager::setState(TBuddyData& Buddy, int BuddyState, bool Announce) {
    Buddy.setState(BuddyState, Announce);
    OrderStale = true;
}

void TBuddyManager::sort(int Method) {
    // Moves Method to the last place and keeps the other two in their relative order: {1,0,2} with
    // Method 0 becomes {1,2,0}. A value that is not in the array changes nothing here.
    std::stable_sort(SortMethods.begin(), SortMethods.end(),
                     [Method](int a, int b) { return a != Method && b == Method; });
    OrderStale = true;
}

int TBuddyManager::getSortMethod(int Index) const try {
    CHECK_AS(Index >= 0 && Index < NUMBER_OF_SORT_METHODS, "index < NUMBER_OF_SORT_METHODS", Index);
    return SortMethods[Index];
}
PASS_ON(Index)

void TBuddyManager::setHideOffline(bool HideOffline) {
    this->HideOffline = HideOffline;
    OrderStale = true;
}

void TBuddyManager::updateBuddyState(std::uint32_t CharacterID, int BuddyState) try {
    TBuddyData& Buddy = findBuddy(CharacterID);
    // Without this return, an update for an unlisted id would change the shared NULL_BUDDY.
    if (&Buddy == &NULL_BUDDY) return;
    setState(Buddy, BuddyState, true);
    // The state has to be set first, because that is what stamps LoginTime for `isJustLoggedIn`.
    // Notify is the buddy's own switch for the notice.
    if (Buddy.BuddyState == BUDDYSTATE_ONLINE && Buddy.isJustLoggedIn() && Buddy.Notify) {
        char Notice[LOGIN_NOTICE_SIZE];
        FormatBounded(Notice, sizeof(Notice), "%s has logged in.", Buddy.getName());
        SetStatusMessage(Notice);
        AddTalk(0, Notice, TALK_STATUS_MESSAGE, nullptr, 0, -1, false);
    }
}
PASS_ON(CharacterID, BuddyState)

// std::list::sort is a stable merge sort: one pass by all the keys, the most significant first, gives what one pass
// for each key, the least significant first, would.
void TBuddyManager::refreshOrder() {
    if (OrderStale) {
        OrderStale = false;
        // A sort changes the positions, so the index has to follow; an added or removed entry
        // needs only the index.
        IndexStale = true;
        Buddies.sort([this](const TBuddyData& a, const TBuddyData& b) {
            ++OrderingSteps;
            // Status is compared ahead of the chosen methods so that the online entries form one
            // unbroken run at the front, which the count below relies on.
            if (HideOffline)
                if (const int Difference = Compare(BUDDY_SORT_BY_STATUS, a, b); Difference != 0) return Difference < 0;
            // The last method weighs most, so the walk runs backwards: {1,0,2} compares status,
            // then name, then type.
            for (int Index = NUMBER_OF_SORT_METHODS - 1; Index >= 0; --Index)
                if (const int Difference = Compare(SortMethods[Index], a, b); Difference != 0) return Difference < 0;
            return false;
        });
    }
    if (!IndexStale) return;
    IndexStale = false;
    Order.clear();
    Order.reserve(Buddies.size());
    // -1 means that no end of the shown entries has been found yet.
    ShownCount = -1;
    for (auto Entry = Buddies.begin(); Entry != Buddies.end(); ++Entry) {
        // Online entries lead while offline ones are hidden; the first that is not online ends the shown ones.
        if (HideOffline && ShownCount < 0 && Entry->BuddyState != BUDDYSTATE_ONLINE)
            ShownCount = static_cast<int>(Order.size());
        Order.push_back(Entry);
    }
    // Nothing was cut off, so every entry is shown. With hiding on and the states online, online,
    // offline, the loop has already set 2 while Order holds all 3.
    if (ShownCount < 0) ShownCount = static_cast<int>(Order.size());
    OrderingSteps += Order.size();
}

int TBuddyManager::getNumberOfShownBuddies() {
    refreshOrder();
    return ShownCount;
}

TBuddyData& TBuddyManager::getBuddyAt(int Index) {
    refreshOrder();
    // ShownCount is the bound rather than the size of Order, which also holds the hidden entries.
    if (Index < 0 || Index >= ShownCount) return NULL_BUDDY;
    return *Order[static_cast<std::size_t>(Index)];
}

TBuddyManager::TBuddyList::iterator TBuddyManager::begin() {
    refreshOrder();
    return Buddies.begin();
}

TBuddyManager::TBuddyList::iterator TBuddyManager::getShownEnd() {
    refreshOrder();
    // The first hidden entry serves as the end. When none is shown this is Order[0], the same as
    // `begin`, so a loop over the range does nothing.
    return static_cast<std::size_t>(ShownCount) < Order.size() ? Order[static_cast<std::size_t>(ShownCount)]
                                                               : Buddies.end();
}

TBuddyManager& GetBuddyList() {
    if (!BuddyList) BuddyList = std::make_unique<TBuddyManager>();
    return *BuddyList;
}

namespace {
// "(" three numbers separated by "," ")"; each is made the most significant in turn, which restores the order
// written when the three differ.
void ReadSortMethods(TReadScriptFile& File) {
    File.readSymbol('(');
    int Methods[NUMBER_OF_SORT_METHODS] = {};
    for (int Index = 0; Index < NUMBER_OF_SORT_METHODS; ++Index) {
        if (Index > 0) File.readSymbol(',');
        Methods[Index] = File.readNumber();
        if (!In(Methods[Index], BUDDY_SORT_BY_NAME, BUDDY_SORT_BY_STATUS)) File.error("sort method expected");
    }
    File.readSymbol(')');
    TBuddyManager& List = GetBuddyList();
    // From {1,0,2}, the line (0,2,1) passes through {1,2,0} and {1,0,2} to {0,2,1}.
    for (const int Method : Methods) List.sort(Method);
}

// Writes the methods from least to most significant, the order in which `ReadSortMethods` applies
// them.
std::vector<std::string> WriteSortMethods() {
    const TBuddyManager& List = GetBuddyList();
    std::string Line = "(";
    for (int Index = 0; Index < NUMBER_OF_SORT_METHODS; ++Index)
        Line += (Index > 0 ? "," : "") + std::to_string(List.getSortMethod(Index));
    return {Line + ")"};
}

void ResetSortMethods() {
    // Called in this order, the three end up as in the initial value of SortMethods, whatever the
    // order was before.
    for (const int Method : {BUDDY_SORT_BY_TYPE, BUDDY_SORT_BY_NAME, BUDDY_SORT_BY_STATUS}) GetBuddyList().sort(Method);
}
}  // namespace

void RegisterBuddyConfigSections() {
    RegisterConfigSection({"BuddySortmethods", ReadSortMethods, WriteSortMethods, ResetSortMethods});
    RegisterConfigSection({"BuddyHideOffline",
                           [](TReadScriptFile& File) {
                               // Any word other than "yes" turns hiding off.
                               GetBuddyList().setHideOffline(std::strcmp(File.readIdentifier(), "yes") == 0);
                           },
                           [] { return std::vector<std::string>{GetBuddyList().hidesOffline() ? "yes" : "no"}; },
                           [] { GetBuddyList().setHideOffline(false); }});
}
