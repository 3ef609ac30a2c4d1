// The buddy list (the VIP list to the user): the characters the player follows, their notes, icons and whether
// they are online, in the order the VIP panel shows them; and its two configuration lines.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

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
    std::uint8_t getIcon() const { return Icon; }
    int getState() const { return BuddyState; }
    // Fails for 129 characters or more.
    void setDescription(const char* Description);
    // Online, and announced less than a second ago.
    bool isJustLoggedIn() const;
    bool operator==(const TBuddyData& Other) const { return CharacterID == Other.CharacterID; }

    const std::uint32_t CharacterID = 0;  // the key the list finds the entry by
    bool Notify = false;
    std::string Description;
    std::uint64_t LoginTime = 0;  // GetMilliseconds of the last announced login

private:
    // The list orders its entries by these; only it changes them, so that it knows when to sort again.
    friend class TBuddyManager;
    // Announce: a change from offline to online counts as a login to be announced.
    void setState(int BuddyState, bool Announce);

    std::uint8_t Icon = 0;
    std::string Name;
    int BuddyState = BUDDYSTATE_OFFLINE;
};

class TBuddyManager {
public:
    using TBuddyList = std::list<TBuddyData>;

    // What a lookup answers when it finds nothing; its CharacterID is 0.
    static TBuddyData NULL_BUDDY;

    TBuddyData& findBuddy(std::uint32_t CharacterID);
    bool isBuddy(std::uint32_t CharacterID);
    bool isBuddy(const char* Name) const;
    // NULL_BUDDY, and nothing added, when the id is listed already; else the new entry at the end, where it stays
    // until the list is next sorted.
    TBuddyData& addBuddy(std::uint32_t CharacterID);
    TBuddyData& getOrAddBuddy(std::uint32_t CharacterID);
    void removeBuddy(std::uint32_t CharacterID);
    // Every entry goes; the sort methods and the hidden offline entries stay.
    void clear();

    // What the order reads changes only here. The list is sorted again when it is next read, once for all the
    // changes since: the server sends every entry and every status change on its own, a list may hold thousands,
    // and sorting all of them for each would freeze the client.
    void setName(TBuddyData& Buddy, const char* Name);
    void setIcon(TBuddyData& Buddy, std::uint8_t Icon);
    // Fails for a state beyond pending; Announce as for a status change.
    void setState(TBuddyData& Buddy, int BuddyState, bool Announce);
    // Method becomes the most significant key.
    void sort(int Method);
    int getSortMethod(int Index) const;
    // Offline entries hidden: the online ones lead whatever the sort methods.
    void setHideOffline(bool HideOffline);
    bool hidesOffline() const { return HideOffline; }

    // A status change from the server: announced, and shown as "<name> has logged in." when the buddy is to be.
    void updateBuddyState(std::uint32_t CharacterID, int BuddyState);

    // The shown entries, in the order of a stable sort by the three methods, the last the most significant. The
    // panel reads them row by row with a count now and then, each frame: a read costs the same for any row.
    int getNumberOfShownBuddies();
    TBuddyData& getBuddyAt(int Index);
    TBuddyList::iterator begin();
    // After the last shown entry.
    TBuddyList::iterator getShownEnd();

    // The entries compared while sorting and passed while indexing since the list was made: what keeping the order
    // costs, for the tests' bound on it.
    std::uint64_t getOrderingSteps() const { return OrderingSteps; }

private:
    // Every reader of the order calls this first, so that none reads an order or an index that a change since has
    // made stale: sorts after a change of what the order reads, indexes after any change.
    void refreshOrder();

    TBuddyList Buddies;
    std::unordered_map<std::uint32_t, TBuddyList::iterator> ByID;
    std::array<int, NUMBER_OF_SORT_METHODS> SortMethods{BUDDY_SORT_BY_TYPE, BUDDY_SORT_BY_NAME, BUDDY_SORT_BY_STATUS};
    bool HideOffline = false;
    bool OrderStale = false;                  // something the order reads changed since the last sort
    bool IndexStale = true;                   // an entry came or went, or the order changed, since Order was made
    std::vector<TBuddyList::iterator> Order;  // every entry, in the list's order
    int ShownCount = 0;                       // the entries of Order shown, from its first
    std::uint64_t OrderingSteps = 0;
};

// The one list, created on first use.
TBuddyManager& GetBuddyList();

// The lines "BuddySortmethods" and "BuddyHideOffline" of the configuration file.
void RegisterBuddyConfigSections();
