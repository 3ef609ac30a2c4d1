// The buddy list (the VIP list to the user): the characters the player follows, their notes, icons and whether
// they are online, in the order the VIP panel shows them; and its two configuration lines.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <unordered_map>

enum EBuddyState : int { BUDDYSTATE_OFFLINE = 0, BUDDYSTATE_ONLINE = 1, BUDDYSTATE_PENDING = 2 };
// The sort methods, also the context menu's "Sort by name", "Sort by type" and "Sort by status".
enum EBuddySortMethod : int { BUDDY_SORT_BY_NAME = 0, BUDDY_SORT_BY_TYPE = 1, BUDDY_SORT_BY_STATUS = 2 };
constexpr int NUMBER_OF_SORT_METHODS = 3;

class TBuddyData {
public:
    static constexpr int MAX_DESCRIPTION_LENGTH = 129;  // with the terminator: at most 128 characters

    explicit TBuddyData(std::uint32_t CharacterID) : CharacterID(CharacterID) {}
    virtual ~TBuddyData() = default;

    const char* getName() const { return Name.c_str(); }
    // Fails for 129 characters or more.
    void setDescription(const char* Description);
    // Announce: a change from offline to online counts as a login to be announced.
    void setState(int BuddyState, bool Announce);
    // Online, and announced less than a second ago.
    bool isJustLoggedIn() const;
    bool operator==(const TBuddyData& Other) const { return CharacterID == Other.CharacterID; }

    std::uint32_t CharacterID = 0;
    std::uint8_t Icon = 0;
    bool Notify = false;
    std::string Name;
    std::string Description;
    int BuddyState = BUDDYSTATE_OFFLINE;
    std::uint64_t LoginTime = 0;  // GetMilliseconds of the last announced login
};

class TBuddyManager {
public:
    using TBuddyList = std::list<TBuddyData>;

    // What a lookup answers when it finds nothing; its CharacterID is 0.
    static TBuddyData NULL_BUDDY;

    TBuddyManager() = default;
    // The order index points into this list and at this manager.
    TBuddyManager(const TBuddyManager&) = delete;
    TBuddyManager& operator=(const TBuddyManager&) = delete;

    TBuddyData& findBuddy(std::uint32_t CharacterID);
    bool isBuddy(std::uint32_t CharacterID);
    bool isBuddy(const char* Name) const;
    // NULL_BUDDY, and nothing added, when the id is listed already; else the new entry at the end.
    TBuddyData& addBuddy(std::uint32_t CharacterID);
    TBuddyData& getOrAddBuddy(std::uint32_t CharacterID);
    void removeBuddy(std::uint32_t CharacterID);
    // Every entry goes; the sort methods and HideOffline stay.
    void clear();
    // Method becomes the most significant key; the list is sorted again.
    void sort(int Method);
    int getSortMethod(int Index) const;
    // A stable sort by the three methods, the last the most significant; online entries lead while offline ones
    // are hidden.
    void resort();
    // After a change of Buddy's name, icon or state, or after it was added: the order resort gives, reached by
    // moving that one entry. The server sends every entry and every status change on its own, a list may hold
    // thousands, and sorting all of them for each would freeze the client.
    void resortBuddy(TBuddyData& Buddy);
    // A status change from the server: announced, and shown as "<name> has logged in." when the buddy is to be.
    void updateBuddyState(std::uint32_t CharacterID, int BuddyState);
    int getNumberOfShownBuddies() const;
    TBuddyData& getBuddyAt(int Index);
    TBuddyList::iterator begin() { return Buddies.begin(); }
    // After the last shown entry.
    TBuddyList::iterator getShownEnd();

    bool HideOffline = false;

private:
    struct TShownBefore {
        const TBuddyManager* Manager;
        bool operator()(TBuddyList::iterator a, TBuddyList::iterator b) const { return Manager->shownBefore(*a, *b); }
    };
    // The entries in the order of Buddies, searchable by the sort keys.
    using TOrder = std::multiset<TBuddyList::iterator, TShownBefore>;
    struct TPlace {
        TBuddyList::iterator Entry;
        TOrder::iterator Rank;  // Order.end() until the entry is first placed
    };

    bool shownBefore(const TBuddyData& a, const TBuddyData& b) const;

    TBuddyList Buddies;
    std::array<int, NUMBER_OF_SORT_METHODS> SortMethods{BUDDY_SORT_BY_TYPE, BUDDY_SORT_BY_NAME, BUDDY_SORT_BY_STATUS};
    TOrder Order{TShownBefore{this}};
    std::unordered_map<std::uint32_t, TPlace> Places;
    int Unplaced = 0;                // entries added and not placed since
    bool OrderHidesOffline = false;  // HideOffline when Order was last sorted
};

// The one list, created on first use.
TBuddyManager& GetBuddyList();

// The lines "BuddySortmethods" and "BuddyHideOffline" of the configuration file.
void RegisterBuddyConfigSections();
