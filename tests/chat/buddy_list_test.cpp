/*
 * Checks the buddy list behind GetBuddyList(): which entries it holds, in what order it shows
 * them, what a login announces, and how its settings pass through the configuration file. The
 * tests share that one list, so the fixture fills it through add and puts entries, filter and sort
 * order back in TearDown. Order is compared first with rows written out by hand, then with a plain
 * vector that goes through the same random changes, and the last test counts the steps that
 * ordering takes. The list sorts itself when it is read, so several tests read it straight after a
 * change.
 */
#include "chat/buddy_list.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "chat/text_buffer.h"
#include "foundation/paths.h"
#include "tests/support/support.h"

namespace {
struct BuddyList : ::testing::Test {
    TDrivenClock Clock;
    // Ids the test has put into the list, for TearDown to remove. An id can stand here twice or be
    // gone from the list already, so removeBuddy must accept an id that is not listed.
    std::vector<std::uint32_t> Added;

    void SetUp() override { InitTalk(); }
    void TearDown() override {
        for (const std::uint32_t CharacterID : Added) GetBuddyList().removeBuddy(CharacterID);
        GetBuddyList().setHideOffline(false);
        // Each sort call moves its method to the last, most significant place. Type (1), name (0)
        // and status (2) in turn therefore give {1, 0, 2} from whatever order the test left, which
        // is the order the tests start from.
        for (const int Method : {BUDDY_SORT_BY_TYPE, BUDDY_SORT_BY_NAME, BUDDY_SORT_BY_STATUS})
            GetBuddyList().sort(Method);
        ExitTalk();
    }

    // Does what an entry message does: finds or creates the entry, then sets name, icon and state,
    // so a second call with the same id overwrites the first. The false passed to setState keeps
    // an online state from being announced as a login.
    TBuddyData& add(std::uint32_t CharacterID, const char* Name, int Icon, int State) {
        TBuddyManager& List = GetBuddyList();
        TBuddyData& Buddy = List.getOrAddBuddy(CharacterID);
        Added.push_back(CharacterID);
        List.setName(Buddy, Name);
        List.setIcon(Buddy, static_cast<std::uint8_t>(Icon));
        List.setState(Buddy, State, false);
        return Buddy;
    }
    // The walk stops at getShownEnd, so offline entries are missing from the result while they are
    // hidden.
    static std::vector<std::string> shownNames() {
        std::vector<std::string> Names;
        for (auto Entry = GetBuddyList().begin(); Entry != GetBuddyList().getShownEnd(); ++Entry)
            Names.push_back(Entry->getName());
        return Names;
    }
    // The methods come least significant first, in the order in which stable passes would apply
    // them.
    static std::vector<int> sortMethods() {
        std::vector<int> Methods;
        for (int Index = 0; Index < NUMBER_OF_SORT_METHODS; ++Index)
            Methods.push_back(GetBuddyList().getSortMethod(Index));
        return Methods;
    }
    // Counts lines, not occurrences: the comparison adds 1 or 0 for each line. Both buffers are
    // searched, so a message written to both would count twice.
    static int consoleLines(const std::string& Text) {
        int Count = 0;
        for (CTextBuffer* Buffer : {GetDefaultTextBuffer(), GetServerMessagesTextBuffer()})
            for (int Line = 0; Line < Buffer->getLineCount(); ++Line)
                Count += std::string(Buffer->seekLine(Line)->getText()).find(Text) != std::string::npos;
        return Count;
    }
};
}  // namespace

TEST_F(BuddyList, TheDescriptionHoldsAtMost128Characters) {
    TBuddyData& Buddy = add(1, "Anna", 0, BUDDYSTATE_OFFLINE);
    Buddy.setDescription(std::string(128, 'x').c_str());
    EXPECT_EQ(Buddy.Description.size(), 128u);
    // The limit is exclusive: 128 characters pass and 129 fail. The check must come before the
    // text is stored, because the old description has to survive the failure.
    EXPECT_FAILS_WITH(Buddy.setDescription(std::string(129, 'y').c_str()),
                      "strlen(Description)<TBuddyData::MAX_DESCRIPTION_LENGTH");
    EXPECT_EQ(Buddy.Description, std::string(128, 'x'));
}

// The entry a server names by id 0 is found again like any other, though the empty entry has that id too.
TEST_F(BuddyList, OneEntryPerIdZeroIncluded) {
    for (const std::uint32_t CharacterID : {5u, 0u}) {
        SCOPED_TRACE(CharacterID);
        TBuddyData& First = add(CharacterID, "Anna", 0, BUDDYSTATE_OFFLINE);
        TBuddyData& Again = add(CharacterID, "Anna Vale", 0, BUDDYSTATE_OFFLINE);
        EXPECT_EQ(&Again, &First);
        EXPECT_EQ(shownNames(), (std::vector<std::string>{"Anna Vale"}));
        EXPECT_TRUE(GetBuddyList().isBuddy(CharacterID));
        // Unlike getOrAddBuddy, addBuddy refuses an id that is already listed and answers with the
        // shared empty entry.
        EXPECT_EQ(&GetBuddyList().addBuddy(CharacterID), &TBuddyManager::NULL_BUDDY);
        GetBuddyList().updateBuddyState(CharacterID, BUDDYSTATE_ONLINE);
        EXPECT_EQ(First.getState(), BUDDYSTATE_ONLINE);
        // For id 0 this tells the two entries apart: a lookup that took the empty entry for the
        // listed one would have set the shared one online.
        EXPECT_EQ(TBuddyManager::NULL_BUDDY.getState(), BUDDYSTATE_OFFLINE);
        GetBuddyList().removeBuddy(CharacterID);
        EXPECT_TRUE(shownNames().empty());
    }
}

TEST_F(BuddyList, AnAnnouncedLoginIsShownOnceAndOnlyForNotifiedBuddies) {
    add(1, "Anna", 0, BUDDYSTATE_OFFLINE).Notify = true;
    add(2, "Bert", 0, BUDDYSTATE_OFFLINE);
    GetBuddyList().updateBuddyState(1, BUDDYSTATE_ONLINE);
    GetBuddyList().updateBuddyState(2, BUDDYSTATE_ONLINE);
    EXPECT_STREQ(GetStatusMessage(), "Anna has logged in.");
    // One line over both buffers together, so the announcement may not appear in each of them.
    EXPECT_EQ(consoleLines("Anna has logged in."), 1);
    EXPECT_EQ(consoleLines("Bert"), 0);
    EXPECT_TRUE(GetBuddyList().findBuddy(1).isJustLoggedIn());
    // The mark of a fresh login has lapsed after one second; the test moves the clock itself
    // instead of waiting.
    Clock.advanceMilliseconds(1000);
    EXPECT_FALSE(GetBuddyList().findBuddy(1).isJustLoggedIn());

    // From pending, and without an announced login just before, nothing is announced.
    add(3, "Cora", 0, BUDDYSTATE_PENDING).Notify = true;
    GetBuddyList().updateBuddyState(3, BUDDYSTATE_ONLINE);
    EXPECT_EQ(consoleLines("Cora"), 0);
    // The entry message does not announce.
    add(4, "Dirk", 0, BUDDYSTATE_OFFLINE).Notify = true;
    GetBuddyList().setState(GetBuddyList().findBuddy(4), BUDDYSTATE_ONLINE, false);
    EXPECT_FALSE(GetBuddyList().findBuddy(4).isJustLoggedIn());
    // Unknown ids are no error; a state beyond pending is.
    GetBuddyList().updateBuddyState(99, BUDDYSTATE_ONLINE);
    EXPECT_FAILS_WITH(GetBuddyList().updateBuddyState(1, 3), "In(BuddyState, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING)");
}

// Choosing a method moves it to the end and keeps the others in their relative order. Status is
// already last in {1, 0, 2}, so nothing changes; name (0) then moves behind it and gives {1, 2,
// 0}.
TEST_F(BuddyList, SortingMakesTheChosenMethodTheMostSignificant) {
    EXPECT_EQ(sortMethods(), (std::vector<int>{1, 0, 2}));
    GetBuddyList().sort(BUDDY_SORT_BY_STATUS);
    EXPECT_EQ(sortMethods(), (std::vector<int>{1, 0, 2}));
    GetBuddyList().sort(BUDDY_SORT_BY_NAME);
    EXPECT_EQ(sortMethods(), (std::vector<int>{1, 2, 0}));
    EXPECT_FAILS_WITH(GetBuddyList().getSortMethod(3), "index < NUMBER_OF_SORT_METHODS");
}

TEST_F(BuddyList, OnlineFirstThenByNameThenByIcon) {
    add(1, "Cora", 1, BUDDYSTATE_OFFLINE);
    add(2, "Bert", 5, BUDDYSTATE_ONLINE);
    add(3, "Anna", 2, BUDDYSTATE_OFFLINE);
    add(4, "Bert", 3, BUDDYSTATE_ONLINE);
    add(5, "anna", 0, BUDDYSTATE_ONLINE);
    // Names compare by byte value, so capitals come before small letters: "Bert" stands before
    // "anna" among the online entries, and "Anna" before "Cora" among the offline ones.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Bert", "Bert", "anna", "Anna", "Cora"}));
    EXPECT_EQ(GetBuddyList().getBuddyAt(0).CharacterID, 4u);  // equal names by icon
    EXPECT_EQ(GetBuddyList().addBuddy(2).CharacterID, 0u);
    EXPECT_EQ(GetBuddyList().getNumberOfShownBuddies(), 5);

    // By name only, hidden offline entries still put the online ones first.
    GetBuddyList().sort(BUDDY_SORT_BY_NAME);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Anna", "Bert", "Bert", "Cora", "anna"}));
    GetBuddyList().setHideOffline(true);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Bert", "Bert", "anna"}));
    EXPECT_EQ(GetBuddyList().getNumberOfShownBuddies(), 3);
    // Three rows are shown, numbered 0 to 2, so row 3 yields the empty entry with id 0 although
    // the list still holds five entries.
    EXPECT_EQ(GetBuddyList().getBuddyAt(3).CharacterID, 0u);
    EXPECT_TRUE(GetBuddyList().isBuddy("anna"));
    EXPECT_FALSE(GetBuddyList().isBuddy("ANNA"));
}

// The VIP panel turns a row into its entry by the row's number, between two draws: after a change the row must name
// the entry the new order puts there, offline entries shown or hidden.
TEST_F(BuddyList, ARowReadRightAfterAChangeNamesTheEntryOfTheNewOrder) {
    struct TCase {
        const char* Change;
        void (*Apply)(TBuddyManager& List);
        bool HideOffline;
        std::vector<std::uint32_t> Rows;
    };
    const TCase Cases[] = {
        {"rename", [](TBuddyManager& List) { List.setName(List.findBuddy(1), "Zed"); }, false, {3, 2, 1, 4}},
        {"icon", [](TBuddyManager& List) { List.setIcon(List.findBuddy(3), 9); }, false, {1, 2, 3, 4}},
        {"status",
         [](TBuddyManager& List) { List.setState(List.findBuddy(4), BUDDYSTATE_ONLINE, false); },
         false,
         {4, 1, 3, 2}},
        {"status, offline hidden",
         [](TBuddyManager& List) { List.setState(List.findBuddy(1), BUDDYSTATE_OFFLINE, false); },
         true,
         {3, 2}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Change);
        add(1, "Anna", 1, BUDDYSTATE_ONLINE);
        add(2, "Bert", 5, BUDDYSTATE_ONLINE);
        add(3, "Bert", 3, BUDDYSTATE_ONLINE);
        add(4, "Abel", 0, BUDDYSTATE_OFFLINE);
        TBuddyManager& List = GetBuddyList();
        List.setHideOffline(Case.HideOffline);
        List.begin();  // the draw before the change sorts
        // The starting order is 1, 3, 2, 4: Anna, then the two Berts by icon 3 and 5, then Abel,
        // who is offline. Reading a row here also makes sure that an order exists which the change
        // can make stale.
        ASSERT_EQ(List.getBuddyAt(1).CharacterID, 3u);
        Case.Apply(List);
        std::vector<std::uint32_t> Rows;
        // getBuddyAt returns the empty entry past the last shown row, which ends the loop. It is
        // recognised by address, since a listed entry may have id 0 too.
        for (int Row = 0; &List.getBuddyAt(Row) != &TBuddyManager::NULL_BUDDY; ++Row)
            Rows.push_back(List.getBuddyAt(Row).CharacterID);
        EXPECT_EQ(Rows, Case.Rows);
        // Each case starts from an empty list, so names, icons and states of the case before
        // cannot leak into the next.
        for (const std::uint32_t CharacterID : {1u, 2u, 3u, 4u}) List.removeBuddy(CharacterID);
    }
}

// Entries and status changes arrive one at a time and the list sorts itself when it is read; read after each, it must
// show exactly what sorting all of it again after every change gives (three stable passes, a fourth while offline
// entries are hidden), equal entries included, through removals, new sort methods, hiding offline entries and entries
// added without being sorted in.
TEST_F(BuddyList, EachChangeLeavesTheOrderAFullStableSortGives) {
    struct TPlainBuddy {
        std::uint32_t CharacterID;
        std::string Name;
        int Icon;
        int State;
    };
    std::vector<TPlainBuddy> Plain;
    const auto Before = [](int Method, const TPlainBuddy& a, const TPlainBuddy& b) {
        if (Method == BUDDY_SORT_BY_NAME) return std::strcmp(a.Name.c_str(), b.Name.c_str()) < 0;
        if (Method == BUDDY_SORT_BY_TYPE) return a.Icon < b.Icon;
        // Offline and pending count as equal here, so a change between those two must not move an
        // entry.
        return a.State == BUDDYSTATE_ONLINE && b.State != BUDDYSTATE_ONLINE;
    };
    const auto SortPlain = [&] {
        std::vector<int> Passes = sortMethods();
        // The additional status pass comes last and so brings the online entries to the front,
        // whatever method is the most significant. The shown entries are then one unbroken run
        // from the start of the list.
        if (GetBuddyList().hidesOffline()) Passes.push_back(BUDDY_SORT_BY_STATUS);
        for (const int Method : Passes)
            std::stable_sort(Plain.begin(), Plain.end(),
                             [&](const TPlainBuddy& a, const TPlainBuddy& b) { return Before(Method, a, b); });
    };
    const auto Shown = [] {
        std::vector<std::uint32_t> IDs;
        for (auto Entry = GetBuddyList().begin(); Entry != GetBuddyList().getShownEnd(); ++Entry)
            IDs.push_back(Entry->CharacterID);
        return IDs;
    };
    const auto PlainShown = [&] {
        std::vector<std::uint32_t> IDs;
        for (const TPlainBuddy& Buddy : Plain)
            if (!GetBuddyList().hidesOffline() || Buddy.State == BUDDYSTATE_ONLINE) IDs.push_back(Buddy.CharacterID);
        return IDs;
    };
    const char* const Names[] = {"Anna", "anna", "Bert", "Anna Vale", "", "Cora", "bert"};
    constexpr std::uint32_t FIRST_ID = 1000;
    constexpr int IDS = 200, CHANGES = 2000;
    // The fixed seed and the plain modulo in Pick give the same numbers with each standard
    // library, which the distributions of <random> do not promise. A failure can thus be repeated
    // from its change number.
    std::mt19937 Random(90);
    const auto Pick = [&](int Count) { return static_cast<int>(Random() % static_cast<unsigned>(Count)); };
    TBuddyManager& List = GetBuddyList();
    for (int Change = 0; Change < CHANGES; ++Change) {
        const std::uint32_t CharacterID = FIRST_ID + static_cast<std::uint32_t>(Pick(IDS));
        // Listed must be used before Plain grows or is sorted, because either one leaves it
        // invalid or pointing at another entry.
        const auto Listed = std::find_if(Plain.begin(), Plain.end(),
                                         [&](const TPlainBuddy& Buddy) { return Buddy.CharacterID == CharacterID; });
        // The kinds are weighted: of 21 values, 10 are entry messages, 6 status changes, 1 a
        // removal, 1 a switch of the filter, 1 an unsorted addition and 2 a new sort method.
        const int Kind = Pick(21);
        if (Kind < 10) {
            // An entry message, for a new or a listed character.
            const TPlainBuddy Data{CharacterID, Names[Pick(7)], Pick(3), Pick(3)};
            TBuddyData& Buddy = List.getOrAddBuddy(CharacterID);
            Added.push_back(CharacterID);
            List.setName(Buddy, Data.Name.c_str());
            List.setIcon(Buddy, static_cast<std::uint8_t>(Data.Icon));
            List.setState(Buddy, Data.State, false);
            if (Listed != Plain.end())
                *Listed = Data;
            else
                Plain.push_back(Data);
            SortPlain();
        } else if (Kind < 16) {
            const int State = Pick(3);
            List.updateBuddyState(CharacterID, State);
            // A status for an unlisted id must change nothing, so there is nothing new to compare.
            if (Listed == Plain.end()) continue;
            Listed->State = State;
            SortPlain();
        } else if (Kind < 17) {
            List.removeBuddy(CharacterID);
            // No SortPlain here: a removal closes the gap and leaves the rest as it stood,
            // including an entry that was added without being sorted in.
            if (Listed != Plain.end()) Plain.erase(Listed);
        } else if (Kind < 18) {
            List.setHideOffline(!List.hidesOffline());
            SortPlain();
        } else if (Kind < 19) {
            // Added and left where it was put: the next change sorts it in with the rest.
            if (Listed != Plain.end()) continue;
            List.addBuddy(CharacterID);
            Added.push_back(CharacterID);
            Plain.push_back({CharacterID, "", 0, BUDDYSTATE_OFFLINE});
        } else {
            List.sort(Pick(NUMBER_OF_SORT_METHODS));
            SortPlain();
        }
        ASSERT_EQ(Shown(), PlainShown()) << "after change " << Change << " of kind " << Kind;
    }
    // Guards the test itself: with few entries left, the comparisons above would say little about
    // ties and long lists.
    EXPECT_GT(Plain.size(), 100u);
}

TEST_F(BuddyList, TheSortAndTheHiddenOfflineGoToTheFileAndComeBack) {
    TTemporaryFolder Folder;
    InitPaths(Folder.path());
    RegisterBuddyConfigSections();
    std::ofstream(Folder.file("Olvek.cfg"), std::ios::binary)
        << "BuddySortmethods = (0,2,1)\r\nBuddyHideOffline = yes\r\n";
    int Version = 0;
    ASSERT_TRUE(ReadConfiguration(Version));
    EXPECT_EQ(sortMethods(), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(GetBuddyList().hidesOffline());
    // Moving status (2) to the end turns {0, 2, 1} into {0, 1, 2}, the value looked for in the
    // written file.
    GetBuddyList().sort(BUDDY_SORT_BY_STATUS);
    GetBuddyList().setHideOffline(false);
    WriteConfiguration();
    std::ostringstream Content;
    Content << std::ifstream(Folder.file("Olvek.cfg"), std::ios::binary).rdbuf();
    EXPECT_NE(Content.str().find("BuddySortmethods = (0,1,2)\r\nBuddyHideOffline = no\r\n"), std::string::npos)
        << Content.str();

    // A sort method the list does not know fails the read; the defaults then hold.
    std::ofstream(Folder.file("Olvek.cfg"), std::ios::binary) << "BuddySortmethods = (0,7,1)\r\n";
    EXPECT_FALSE(ReadConfiguration(Version));
    // The list held {0, 1, 2} before the failed read, so this shows that the defaults were put
    // back and not merely that the old order stayed.
    EXPECT_EQ(sortMethods(), (std::vector<int>{1, 0, 2}));
    ClearConfigSections();
    SetDefaultPreferences();
}

// The panel reads every shown row with a count every 20 rows, each frame, while status changes arrive one at a time:
// after a change, such a reading costs one sort and one pass over the list, whatever the row.
TEST_F(BuddyList, ReadingEveryRowAfterAChangeCostsOneSort) {
    constexpr int ENTRIES = 10000;
    constexpr std::uint64_t BOUND = ENTRIES * 16;  // a merge sort's n log2 n comparisons (14 n) and the pass
    std::mt19937 Random(112);
    for (int Entry = 0; Entry < ENTRIES; ++Entry) {
        const std::string Name = "Name " + std::to_string(Random() % 100000);
        add(static_cast<std::uint32_t>(Entry + 1), Name.c_str(), static_cast<int>(Random() % 4),
            Random() % 2 == 0 ? BUDDYSTATE_ONLINE : BUDDYSTATE_OFFLINE);
    }
    TBuddyManager& List = GetBuddyList();
    for (const bool HideOffline : {false, true}) {
        SCOPED_TRACE(HideOffline);
        List.setHideOffline(HideOffline);
        // Settles the order first, so that the steps counted below belong to the single status
        // change.
        List.begin();
        for (const std::uint32_t Changed : {17u, 4711u}) {
            TBuddyData& Buddy = List.findBuddy(Changed);
            List.setState(Buddy, Buddy.getState() == BUDDYSTATE_ONLINE ? BUDDYSTATE_OFFLINE : BUDDYSTATE_ONLINE, false);
            const std::uint64_t Before = List.getOrderingSteps();
            std::vector<std::uint32_t> Rows;
            int Count = 0;
            for (int Row = 0; Row == 0 || Row < Count; ++Row) {
                // With 10000 rows shown this asks for the count 500 times. A full pass for each
                // would take 5,000,000 steps, far above the bound of 160,000, so the count has to
                // be kept between changes.
                if (Row % 20 == 0) Count = List.getNumberOfShownBuddies();
                if (Row < Count) Rows.push_back(List.getBuddyAt(Row).CharacterID);
            }
            EXPECT_LE(List.getOrderingSteps() - Before, BOUND);
            std::vector<std::uint32_t> Walked;
            for (auto Entry = List.begin(); Entry != List.getShownEnd(); ++Entry) Walked.push_back(Entry->CharacterID);
            EXPECT_EQ(Rows, Walked);
            // All entries must be read while offline ones are shown, and fewer while they are
            // hidden, which proves that the filter was at work in the second round.
            EXPECT_EQ(Rows.size() < static_cast<std::size_t>(ENTRIES), HideOffline);
        }
    }
}
