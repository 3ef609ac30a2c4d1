#include "appstate/quest_log.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "appstate/preferences.h"
#include "foundation/text.h"
#include "tests/support/support.h"

namespace {
// The plain table the log must equal: a record goes into the first free slot (or past the end) and moves down one
// slot at a time past every record of a greater name.
template <typename TRecord, typename TIsFree>
void PlaceOneByOne(std::vector<TRecord>& Table, const TRecord& Record, TIsFree IsFree) {
    std::size_t Slot = 0;
    while (Slot < Table.size() && !IsFree(Table[Slot])) ++Slot;
    if (Slot == Table.size())
        Table.push_back(Record);
    else
        Table[Slot] = Record;
    for (; Slot > 0 && CompareNoCase(Table[Slot].Name.c_str(), Table[Slot - 1].Name.c_str(), -1) < 0; --Slot)
        std::swap(Table[Slot], Table[Slot - 1]);
}

std::vector<std::string> QuestNames() {
    std::vector<std::string> Names;
    for (int Index = 0; Index < GetNumberOfQuestLines(); ++Index) Names.push_back(GetQuestLine(Index));
    return Names;
}

TEST(QuestLog, QuestsSortByNameWithoutCaseAndKeepArrivalOrderOfEqualNames) {
    ClearQuestLines();
    AddQuestLine(1, "b", false);
    AddQuestLine(2, "A", true);
    AddQuestLine(3, "c", false);
    AddQuestLine(4, "B", false);
    EXPECT_EQ(QuestNames(), (std::vector<std::string>{"A", "b", "B", "c"}));
    EXPECT_EQ(GetQuestLineID(0), 2u);
    EXPECT_TRUE(GetQuestLineCompleted(0));
    EXPECT_EQ(GetQuestLineID(2), 4u);

    // Past the end the readers answer empty and still clear the flag; below 0 they fail.
    AddQuestLine(5, std::string(60, 'z').c_str(), false);
    EXPECT_TRUE(QuestLinesChanged);
    EXPECT_EQ(GetQuestLine(4), std::string(49, 'z'));
    EXPECT_EQ(GetQuestLine(100), "");
    EXPECT_FALSE(QuestLinesChanged);
    EXPECT_EQ(GetQuestLineID(-1), 0u);
    EXPECT_FAILS_WITH(GetQuestLine(-1), "QuestLineIndex >= 0");
    EXPECT_FAILS_WITH(GetQuestLineCompleted(-1), "QuestLineIndex >= 0");
    EXPECT_FAILS_WITH(AddQuestLine(6, nullptr, false), "_Name != NULL");

    ClearQuestLines();
    EXPECT_EQ(GetNumberOfQuestLines(), 0);
    EXPECT_TRUE(QuestLinesChanged);
}

TEST(QuestLog, TheTableGrowsPastTwentyFiveAndAQuestOfIdZeroLeavesItsSlotFree) {
    ClearQuestLines();
    for (int Quest = 26; Quest >= 1; --Quest) AddQuestLine(Quest, ("q" + std::to_string(100 + Quest)).c_str(), false);
    ASSERT_EQ(GetNumberOfQuestLines(), 26);
    for (int Index = 0; Index < 26; ++Index) EXPECT_EQ(GetQuestLineID(Index), std::uint32_t(Index + 1));

    ClearQuestLines();
    AddQuestLine(0, "held", false);
    AddQuestLine(7, "next", false);
    EXPECT_EQ(QuestNames(), std::vector<std::string>{"next"});
    ClearQuestLines();
}

// Quests that arrive while the table is in order are merged in when it is read; the result must be what placing
// each one in the first free slot and moving it down would give, also across reads, equal names and quests of id 0.
TEST(QuestLog, BatchesOfQuestsEndAsIfEachWasPlacedOneByOne) {
    struct TQuest {
        std::uint32_t ID;
        std::string Name;
    };
    std::vector<TQuest> Model;
    const char* const Names[] = {"b", "A", "c", "B", "a", "d", "C", ""};
    ClearQuestLines();
    std::uint32_t Random = 1;
    for (int Quest = 1; Quest <= 400; ++Quest) {
        Random = Random * 1103515245u + 12345u;
        // Now and then a quest of id 0, whose slot the next quest takes wherever it stands.
        const TQuest Next{Quest % 97 == 0 ? 0u : std::uint32_t(Quest), Names[(Random >> 16) % 8]};
        AddQuestLine(Next.ID, Next.Name.c_str(), false);
        PlaceOneByOne(Model, Next, [](const TQuest& Quest) { return Quest.ID == 0; });
        if ((Random >> 8) % 23 != 0) continue;
        SCOPED_TRACE(Quest);
        std::vector<std::uint32_t> IDs, Expected;
        for (int Index = 0; Index < int(Model.size()); ++Index) IDs.push_back(GetQuestLineID(Index));
        for (const TQuest& Listed : Model) Expected.push_back(Listed.ID);
        ASSERT_EQ(IDs, Expected);
    }
    ClearQuestLines();
}

// Free records taken up by the next record, and the disorder that leaves behind, in many shapes: each table must
// hold exactly what a plain table gives that puts every record into the first free slot (or past the end) and
// moves it down one slot at a time, whenever it is read.
TEST(QuestLog, ManyFreeRecordsEndAsIfEachWasPlacedOneByOne) {
    struct TPlainRecord {
        std::string Name;
        std::string Other;  // the id of a quest ("0" when free), the description of a mission
        bool Free;
    };
    const auto Place = [](std::vector<TPlainRecord>& Table, const TPlainRecord& Record) {
        PlaceOneByOne(Table, Record, [](const TPlainRecord& Held) { return Held.Free; });
    };
    struct TCase {
        const char* Shape;
        bool Missions;
        int Records;
        bool (*Free)(int Record, std::uint32_t Random);
    };
    const TCase Cases[] = {
        {"every other record free", false, 1500, [](int Record, std::uint32_t) { return Record % 2 == 1; }},
        {"runs of three free records", false, 1500, [](int Record, std::uint32_t) { return Record / 3 % 2 == 1; }},
        {"a free record now and then", false, 1500, [](int, std::uint32_t Random) { return Random % 7 == 0; }},
        {"free records first", false, 600, [](int Record, std::uint32_t) { return Record < 200; }},
        {"missions, a third of them free", true, 1500, [](int, std::uint32_t Random) { return Random % 3 == 0; }},
    };
    const char* const Names[] = {"b", "A", "c", "B", "a", "d", "C", "", "ab", "AB", "Ab d", "b "};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Shape);
        std::vector<TPlainRecord> Plain;
        const auto Read = [&] {
            std::vector<TPlainRecord> Table;
            const int Count = Case.Missions ? GetNumberOfQuestFlags() : GetNumberOfQuestLines();
            for (int Index = 0; Index < Count; ++Index) {
                if (Case.Missions)
                    Table.push_back({GetQuestFlagName(Index), GetQuestFlagDescription(Index), false});
                else
                    Table.push_back({GetQuestLine(Index), std::to_string(GetQuestLineID(Index)), false});
            }
            return Table;
        };
        const auto Expected = [&] {
            std::vector<TPlainRecord> Table = Plain;
            // What the counts leave out behind the last shown record.
            while (!Table.empty() && Table.back().Name.empty() && (!Case.Missions || Table.back().Free))
                Table.pop_back();
            for (TPlainRecord& Record : Table) Record.Free = false;
            return Table;
        };
        ClearQuestLines();
        ClearQuestFlags();
        std::uint32_t Random = 7;
        for (int Record = 0; Record < Case.Records; ++Record) {
            Random = Random * 1103515245u + 12345u;
            const bool Free = Case.Free(Record, Random >> 16);
            std::string Name = Names[(Random >> 8) % std::size(Names)];
            if (Case.Missions) {
                const std::string Description = Free ? "" : "mission " + std::to_string(Record);
                if (Free) Name.clear();
                AddQuestFlag(Name.c_str(), Description.c_str());
                Place(Plain, {Name, Description, Free});
            } else {
                const std::uint32_t ID = Free ? 0u : std::uint32_t(Record + 1);
                AddQuestLine(ID, Name.c_str(), false);
                Place(Plain, {Name, std::to_string(ID), Free});
            }
            if ((Random >> 4) % 37 != 0 && Record != Case.Records - 1) continue;
            SCOPED_TRACE(Record);
            const std::vector<TPlainRecord> Table = Read(), Wanted = Expected();
            ASSERT_EQ(Table.size(), Wanted.size());
            for (std::size_t Index = 0; Index < Table.size(); ++Index) {
                ASSERT_EQ(Table[Index].Name, Wanted[Index].Name) << Index;
                ASSERT_EQ(Table[Index].Other, Wanted[Index].Other) << Index;
            }
        }
    }
    ClearQuestLines();
    ClearQuestFlags();
}

TEST(QuestLog, MissionsSortLikeQuestsAndOneWithOnlyADescriptionCounts) {
    ClearQuestFlags();
    AddQuestFlag("Second", "b");
    AddQuestFlag("", "only a description");
    AddQuestFlag("first", std::string(250, 'd').c_str());
    ASSERT_EQ(GetNumberOfQuestFlags(), 3);
    EXPECT_EQ(GetQuestFlagName(0), "");
    EXPECT_EQ(GetQuestFlagName(1), "first");
    EXPECT_EQ(GetQuestFlagDescription(1), std::string(199, 'd'));
    EXPECT_EQ(GetQuestFlagName(2), "Second");
    EXPECT_FALSE(QuestFlagsChanged);
    EXPECT_FAILS_WITH(GetQuestFlagDescription(-1), "QuestFlagIndex >= 0");
    EXPECT_FAILS_WITH(AddQuestFlag("x", nullptr), "_Description != NULL");

    // Resetting the preferences forgets the quest log.
    AddQuestLine(1, "quest", false);
    SetDefaultPreferences();
    EXPECT_EQ(GetNumberOfQuestFlags(), 0);
    EXPECT_EQ(GetNumberOfQuestLines(), 0);
}
}  // namespace
