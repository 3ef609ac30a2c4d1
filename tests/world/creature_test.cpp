/*
 * Checks the table of creature records, the battle list drawn from it, and the state a single
 * record keeps. ReplaceCreature gives an ID its record, and the other calls find or filter records
 * by ID, name or position. The battle list links the records in view in the order they appeared,
 * so its tests alter a creature, gather the list again and compare IDs. The fixture empties the
 * table around each test and sets the map centre from which the view range is measured. The last
 * test loads an outfit of its own and moves the frame clock by hand to follow the walking phases.
 */
#include "world/creature.h"

#include <cstring>
#include <vector>

#include "tests/support/support.h"
#include "tests/world/dat_bytes.h"
#include "world/frame_time.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"
#include "world/player_walk.h"

namespace {

constexpr std::uint32_t PLAYER = 0x10000001;

class TCreatureTable : public ::testing::Test {
protected:
    void SetUp() override {
        ClearCreatures();
        MapCenterX = 100, MapCenterY = 200, MapCenterZ = 7;
    }
    void TearDown() override { ClearCreatures(); }

    // A creature that passes the battle-list filter, at the given offset from the player.
    static TCreature* Visible(std::uint32_t ID, int dx = 0, int dy = 0) {
        // An old ID of 0 means that there is no record to give up.
        TCreature* Creature = ReplaceCreature(0, ID);
        Creature->OutfitType = 128;
        Creature->HealthPercent = 100;
        Creature->OnMap = 1;
        Creature->setPosition(MapCenterX + dx, MapCenterY + dy, MapCenterZ);
        return Creature;
    }

    static std::vector<std::uint32_t> BattleList() {
        std::vector<std::uint32_t> IDs;
        CountCreaturesInView();
        // The number of IDs gathered so far is the index of the next entry, so the walk ends at
        // the first null without relying on the count.
        for (TCreature* Creature = GetCreatureByIndex(0); Creature != nullptr;
             Creature = GetCreatureByIndex(int(IDs.size())))
            IDs.push_back(Creature->CreatureID);
        return IDs;
    }
};

TEST_F(TCreatureTable, ReplaceCreatureTakesTheRecordOfEitherIdAndResetsIt) {
    TCreature* First = ReplaceCreature(0, 5);
    EXPECT_EQ(First, &Creatures[0]);
    EXPECT_EQ(First->BattleNext, NOT_IN_BATTLE_LIST);
    First->PKFlag = 3;
    First->Unpassable = 0;
    First->HasMark = 1;
    First->HealthPercent = 40;
    EXPECT_EQ(ReplaceCreature(0, 5), First);  // the record that holds the id already
    EXPECT_EQ(First->PKFlag, 0);
    EXPECT_EQ(First->Unpassable, 1);
    EXPECT_EQ(First->HasMark, 0);
    EXPECT_EQ(First->MarkColor, NO_MARK_COLOR);
    EXPECT_EQ(First->HealthPercent, 40);  // left for the description to fill

    ClearCreatures();
    // The IDs are written straight into records 3 and 8, to fix where each one lies and leave free
    // records before them.
    Creatures[3].CreatureID = 9;
    Creatures[8].CreatureID = 7;
    // Record 0 is free and comes first, yet the record of the old ID is taken over in place.
    EXPECT_EQ(ReplaceCreature(7, 11), &Creatures[8]);  // the old id's record while the new id is held nowhere
    EXPECT_EQ(Creatures[8].CreatureID, 11u);
    EXPECT_EQ(ReplaceCreature(11, 9), &Creatures[3]);  // else the new id's, and the old one is freed
    EXPECT_EQ(Creatures[8].CreatureID, 0u);
}

TEST_F(TCreatureTable, AnIdIsNeverHeldTwice) {
    Creatures[0].CreatureID = 1;
    Creatures[1].CreatureID = 2;  // record 2 is free
    Creatures[5].CreatureID = 9;
    // The search must look past the free record 2 and find ID 9 in record 5. Taking the first free
    // record would leave the ID in two places.
    EXPECT_EQ(ReplaceCreature(0, 9), &Creatures[5]);
    EXPECT_EQ(Creatures[2].CreatureID, 0u);
    EXPECT_EQ(ReplaceCreature(1, 9), &Creatures[5]);  // also when the id to forget comes first
    EXPECT_EQ(Creatures[0].CreatureID, 0u);           // which is forgotten all the same
    EXPECT_EQ(GetCreature(1), nullptr);
}

TEST_F(TCreatureTable, ReplacingOntoAHeldIdFreesTheOldRecordAndItsBattleListPlace) {
    Visible(1, 1);
    Visible(2, 2);
    Visible(3, 3);
    ASSERT_EQ(BattleList(), (std::vector<std::uint32_t>{1, 2, 3}));
    // ID 3 has a record already, so that one is kept. The record of ID 2 is freed and must also
    // leave the middle of the battle list, with 1 and 3 still linked.
    TCreature* Kept = ReplaceCreature(2, 3);
    EXPECT_EQ(Kept->CreatureID, 3u);
    EXPECT_EQ(GetCreature(2), nullptr);
    EXPECT_EQ(CountCreaturesInView(), 2);
    EXPECT_EQ(BattleList(), (std::vector<std::uint32_t>{1, 3}));
}

TEST_F(TCreatureTable, AFullTableHandsOutTheSpareRecordThatNoLookupFinds) {
    // Fills the table proper. The array has one record more, at index MAX_CREATURES, which lookups
    // do not search.
    for (int Index = 0; Index < MAX_CREATURES; ++Index) Creatures[Index].CreatureID = 1000 + Index;
    TCreature* Spare = ReplaceCreature(0, 5);
    EXPECT_EQ(Spare, &Creatures[MAX_CREATURES]);
    EXPECT_EQ(Spare->CreatureID, 5u);
    EXPECT_EQ(GetCreature(5), nullptr);
    // ID 3 is unknown and the table still full, so the same spare record is handed out again and
    // its ID 5 is overwritten.
    EXPECT_EQ(ReplaceCreature(3, 6), Spare);
    // Here the old ID has a record, so the new one takes its place and the spare is not needed.
    EXPECT_EQ(ReplaceCreature(1000, 7), &Creatures[0]);
    ClearCreatures();
    EXPECT_EQ(Spare->CreatureID, 6u);  // the clear leaves the spare alone
}

TEST_F(TCreatureTable, LookupsByIdAndName) {
    TCreature* Creature = ReplaceCreature(0, 42);
    std::strcpy(Creature->Name, "Ulrik");
    EXPECT_EQ(GetCreature(42), Creature);
    EXPECT_EQ(GetCreature(43), nullptr);
    EXPECT_EQ(GetCreatureByName("Ulrik"), Creature);
    // Names must match in full and in case.
    EXPECT_EQ(GetCreatureByName("ulrik"), nullptr);
    EXPECT_EQ(GetCreatureByName("Ulri"), nullptr);
    ClearCreatures();
    EXPECT_STREQ(Creatures[0].Name, "Ulrik");
    EXPECT_EQ(GetCreatureByName("Ulrik"), nullptr);  // a freed record keeps its name but is not found by it
    // Unused records have an empty name, so a search that did not skip records with ID 0 would
    // return one for an empty string.
    EXPECT_EQ(GetCreatureByName(""), nullptr);       // nor are the never used ones
    EXPECT_EQ(GetCreature(42), nullptr);

    // 0 marks a free record, so it is refused as an ID to look up or to assign.
    EXPECT_FAILS_WITH(GetCreature(0), "CreatureID!=0");
    EXPECT_FAILS_WITH(ReplaceCreature(5, 0), "NewCreatureID!=0");
    EXPECT_FAILS_WITH(IsCreatureInView(nullptr), "Creature!=NULL");
    EXPECT_FAILS_WITH(GetCreatureByIndex(-1), "Number>=0");
}

TEST_F(TCreatureTable, BattleListFilter) {
    // The range reaches 7 fields to the east and west and 5 to the north and south, both included.
    // A missing look hides a monster, unless it looks like an object, but not a player character.
    struct {
        const char* Name;
        std::uint32_t ID;
        void (*Change)(TCreature&);
        bool Expected;
    } Cases[] = {
        {"monster in view", 0x40000001, [](TCreature&) {}, true},
        {"the player himself", PLAYER, [](TCreature&) {}, false},
        {"off the map", 0x40000001, [](TCreature& C) { C.OnMap = 0; }, false},
        {"monster without a look", 0x40000001, [](TCreature& C) { C.OutfitType = 0; }, false},
        {"monster looking like an object", 0x40000001, [](TCreature& C) { C.OutfitType = 0, C.OutfitData[0] = 3000; },
         true},
        {"player character without a look", 0x100, [](TCreature& C) { C.OutfitType = 0; }, true},
        {"dead", 0x40000001, [](TCreature& C) { C.HealthPercent = 0; }, false},
        {"another floor", 0x40000001, [](TCreature& C) { C.PosZ = 6; }, false},
        {"7 east, 5 south", 0x40000001, [](TCreature& C) { C.PosX += 7, C.PosY += 5; }, true},
        {"7 west, 5 north", 0x40000001, [](TCreature& C) { C.PosX -= 7, C.PosY -= 5; }, true},
        {"8 east", 0x40000001, [](TCreature& C) { C.PosX += 8; }, false},
        {"6 south", 0x40000001, [](TCreature& C) { C.PosY += 6; }, false},
    };
    PlayerID = PLAYER;
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TCreature* Creature = Visible(Case.ID);
        Case.Change(*Creature);
        EXPECT_EQ(IsCreatureInView(Creature), Case.Expected);
        // Frees the record, so that the next case does not find this creature still in the table.
        Creature->CreatureID = 0;
    }
    TCreature* East = Visible(0x40000001, 8, 0);
    EXPECT_FALSE(IsCreatureInView(East));
    // The centre of the range goes from x = 100 to 101, so the creature at 108 is now 7 fields
    // away and inside it.
    PreWalkDX = 1;  // the range moves with the step the player has already begun
    EXPECT_TRUE(IsCreatureInView(East));
}

TEST_F(TCreatureTable, BattleListKeepsTheOrderOfFirstAppearance) {
    // C gets a lower record than A and B but comes into view last. A list built in the order of
    // the records would put it first.
    TCreature* C = Visible(0x40000003, 9, 0);  // lowest record, out of range for now
    TCreature* A = Visible(0x40000001);
    TCreature* B = Visible(0x40000002, 9, 0);
    EXPECT_EQ(CountCreaturesInView(), 1);
    // B comes into range after A was listed, so it is appended behind it.
    B->setPosition(MapCenterX + 1, MapCenterY, MapCenterZ);
    EXPECT_EQ(BattleList(), (std::vector<std::uint32_t>{0x40000001, 0x40000002}));
    C->setPosition(MapCenterX + 2, MapCenterY, MapCenterZ);
    EXPECT_EQ(BattleList(), (std::vector<std::uint32_t>{0x40000001, 0x40000002, 0x40000003}));
    B->HealthPercent = 0;
    EXPECT_EQ(BattleList(), (std::vector<std::uint32_t>{0x40000001, 0x40000003}));
    // Back in view, B goes to the end and not to its former place before C.
    B->HealthPercent = 50;
    EXPECT_EQ(BattleList(), (std::vector<std::uint32_t>{0x40000001, 0x40000003, 0x40000002}));
    A->OnMap = 0;
    EXPECT_EQ(BattleList(), (std::vector<std::uint32_t>{0x40000003, 0x40000002}));
    // Counting again with nothing changed must not add a creature twice.
    EXPECT_EQ(CountCreaturesInView(), 2);
    EXPECT_EQ(GetCreatureByIndex(2), nullptr);
    ClearCreatures();
    EXPECT_EQ(GetCreatureByIndex(0), nullptr);
    EXPECT_EQ(BattleList(), std::vector<std::uint32_t>{});
}

TEST_F(TCreatureTable, HealthColours) {
    // Both ends of each colour band are checked: 0 to 3, 4 to 9, 10 to 29, 30 to 59, 60 to 94, and
    // 95 upwards. Values outside 0 to 100, such as 250 and -1, take the colour of full health.
    struct {
        int Percent;
        TColor Color;
    } Cases[] = {
        {0, {96, 0, 0}},     {3, {96, 0, 0}},     {4, {192, 0, 0}},    {9, {192, 0, 0}},    {10, {192, 48, 48}},
        {29, {192, 48, 48}}, {30, {192, 192, 0}}, {59, {192, 192, 0}}, {60, {96, 192, 96}}, {94, {96, 192, 96}},
        {95, {0, 192, 0}},   {100, {0, 192, 0}},  {250, {0, 192, 0}},  {-1, {0, 192, 0}},
    };
    TCreature Creature;
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Percent);
        Creature.HealthPercent = Case.Percent;
        EXPECT_EQ(Creature.getHealthColor(), Case.Color);
    }
}

TEST_F(TCreatureTable, RecordSetters) {
    TCreature Creature;
    Creature.setSpeechFlag(5);
    EXPECT_EQ(Creature.SpeechFlag, 5);
    // 5 is the highest flag accepted. A refused value leaves the old one in place.
    EXPECT_FAILS_WITH(Creature.setSpeechFlag(6), "Invalid speech flag (SpeechFlag = 6)");
    EXPECT_EQ(Creature.SpeechFlag, 5);

    Creature.setPosition(1, 2, 7);
    Creature.WalkOffsetX = 12, Creature.Walking = 1;
    Creature.setPosition(1, 2, 7);  // the same field: the running step goes on
    EXPECT_EQ(Creature.WalkOffsetX, 12);
    // A new field ends the step: the offset and the walking flag are cleared, as they belonged to
    // the way to the old field.
    Creature.setPosition(2, 2, 7);
    EXPECT_EQ(Creature.WalkOffsetX, 0);
    EXPECT_EQ(Creature.Walking, 0);

    SetCreatureOffMap(77);  // unknown: nothing
    TCreature* Known = ReplaceCreature(0, 77);
    Known->OnMap = 1;
    SetCreatureOffMap(77);
    EXPECT_EQ(Known->OnMap, 0);
}

TEST(TCreatureAnimations, AWalkThatGoesOnWithinASecondKeepsItsCycle) {
    // Outfit 1: standing still in one phase, walking in four of 100 ms.
    TTemporaryFolder Folder;
    TDatBytes Bytes;
    Bytes.header(100).plain();
    // The outfit has two frame groups. The last number given to group is its count of phases, 1
    // for standing and 4 for walking.
    Bytes.byte(FLAGS).byte(2).byte(FRAMEGROUP_STANDING).group(1, 1, 1, 1, 1, 1, 1).quad(1);
    Bytes.byte(FRAMEGROUP_MOVING).group(1, 1, 1, 1, 1, 1, 4);
    Bytes.animation(ANIMATION_ASYNCHRON, 0, 0, {{100, 100}, {100, 100}, {100, 100}, {100, 100}}).sprites(4, 1);
    Bytes.plain().plain().save(Folder.file("types.dat"));
    CurrentFrameTime = 0;
    LoadObjectTypes(Folder.file("types.dat").c_str());

    CurrentFrameTime = 1000;
    TCreature Creature;
    Creature.OutfitType = 1;
    // Gives the creature animations of its own. The checks below compare pointers, since sharing
    // the animation of the outfit type would make all its wearers walk in the same phase.
    Creature.updateAnimations();
    ASSERT_NE(Creature.OutfitAnimations.getAnimation(FRAMEGROUP_MOVING), nullptr);
    EXPECT_NE(Creature.OutfitAnimations.getAnimation(FRAMEGROUP_MOVING),
              GetOutfitAnimation(1, FRAMEGROUP_MOVING).get());
    EXPECT_EQ(Creature.MountAnimations.getAnimation(FRAMEGROUP_MOVING), nullptr);

    // The phase depends on the frame clock and on Walking, so both are set before asking. Each
    // call also moves the animation on, so the times must not go backwards.
    auto PhaseAt = [&](int Time, bool Walking) {
        CurrentFrameTime = Time;
        Creature.Walking = Walking;
        return Creature.getOutfitPhase();
    };
    // Far in the future, so that the step counts as running through the calls below and only
    // Walking decides.
    Creature.StepEndTime = 100000;
    EXPECT_EQ(PhaseAt(1000, true), 1);
    EXPECT_EQ(Creature.getOutfitFrameGroup(), FRAMEGROUP_MOVING);
    // 150 ms after the start the first 100 ms are used up, and the animation is 50 ms into the
    // next phase.
    EXPECT_EQ(PhaseAt(1150, true), 2);
    EXPECT_EQ(PhaseAt(1160, false), 1);  // standing has no animation
    EXPECT_EQ(Creature.getOutfitFrameGroup(), FRAMEGROUP_STANDING);
    // The pause from 1160 to 1190 is under a second, so the cycle goes on in phase 2 and does not
    // restart.
    EXPECT_EQ(PhaseAt(1190, true), 2);  // on where it stopped
    EXPECT_EQ(PhaseAt(1195, false), 1);
    // Restarted from phase 1, then one phase on for the time since the last update (a continued cycle would
    // stand at 3).
    EXPECT_EQ(PhaseAt(2300, true), 2);
    // One past StepEndTime. Walking is still set from the call before, so it is the time alone
    // that ends the walk.
    CurrentFrameTime = 100001;
    EXPECT_EQ(Creature.getOutfitPhase(), 1);  // the step has ended
    // A reset drops the creature's animations, so a record used again does not carry on the walk
    // of its former holder.
    Creature.reset();
    EXPECT_EQ(Creature.OutfitAnimations.getAnimation(FRAMEGROUP_MOVING), nullptr);
    EXPECT_EQ(Creature.getOutfitFrameGroup(), FRAMEGROUP_STANDING);
    FreeObjectTypes();
}

}  // namespace
