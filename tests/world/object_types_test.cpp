/*
 * Loads object type files, the demo file or ones built byte by byte with TDatBytes, and checks
 * what the queries answer and which files are refused. The fixture saves the bytes to a temporary
 * file, loads it into the global type tables and frees those after each test. A built file is a
 * header with the highest item number, then items from 100 on, outfits, effects and missiles. A
 * record is a list of flags ended by 255, then a frame group with its sprite ids; an outfit puts a
 * group count before its groups and an id before each.
 */
#include "world/object_types.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "foundation/paths.h"
#include "foundation/program_error.h"
#include "tests/support/support.h"
#include "tests/world/dat_bytes.h"
#include "tools/forge/demo_types.h"
#include "world/frame_time.h"
#include "world/object.h"

namespace {

const std::string DEMO_DATA_FILE = std::string(OLVEK_DATA_DIR) + "/Olvek.dat";

// The loaded types are global, so a test that left them behind would change what the next one
// sees. The temporary folder and the last caught message belong to the one test.
class ObjectTypesTest : public ::testing::Test {
protected:
    void TearDown() override { FreeObjectTypes(); }

    // Each load overwrites the same types.dat. The name matters: the tests of refused files look
    // for it in the error message.
    void load(const TDatBytes& Bytes) {
        const std::string Path = Folder.file("types.dat");
        Bytes.save(Path);
        LoadObjectTypes(Path.c_str());
    }

    // Whatever the load throws: 0 for none, the fatal code, or -1 for a TMyException.
    int loadFailure(const TDatBytes& Bytes) {
        // Only a TMyException fills Message; a fatal code leaves the text as it was. Callers that
        // test the text after several loads therefore clear it before each one.
        try {
            load(Bytes);
        } catch (PROGRAM_ERROR Code) {
            return Code;
        } catch (const TMyException& Error) {
            Message = Error.getMessage();
            return -1;
        }
        return 0;
    }

    TTemporaryFolder Folder;
    std::string Message;
};

// Runs one of the pattern rules and returns its two outputs as a pair, so that a single comparison
// covers both. They start at 0, which is no valid pattern number as these count from 1, so a rule
// that wrote nothing would show.
std::pair<int, int> Pattern(void (*Rule)(const TObject&, int&, int&), const TObject& Obj) {
    int X = 0, Y = 0;
    Rule(Obj, X, Y);
    return {X, Y};
}

}  // namespace

TEST_F(ObjectTypesTest, DemoDataFileAnswersTheQueries) {
    LoadObjectTypes(DEMO_DATA_FILE.c_str());
    EXPECT_EQ(ObjectTypeFileSignature, DEMO_DAT_SIGNATURE);

    for (int Ground : std::initializer_list<int>{DEMO_GRASS, DEMO_STONE_FLOOR, DEMO_WATER, DEMO_SAND}) {
        SCOPED_TRACE(Ground);
        EXPECT_GT(GetBankWaypoints(Ground), 0);
        EXPECT_GE(GetObjectAutomapColour(Ground), 0);
    }
    ASSERT_TRUE(GetObjectAnimation(DEMO_WATER));
    EXPECT_TRUE(GetObjectAnimation(DEMO_WATER)->isSynchronous());
    EXPECT_FALSE(GetObjectAnimation(DEMO_GRASS));
    EXPECT_TRUE(GetObjectFlag(DEMO_COPPER_COIN, CUMULATIVE));
    EXPECT_TRUE(GetObjectFlag(DEMO_FLASK, LIQUIDCONTAINER));
    EXPECT_TRUE(GetObjectFlag(DEMO_PUDDLE, LIQUIDPOOL));
    EXPECT_TRUE(GetObjectFlag(DEMO_LETTER, WRITE));
    EXPECT_TRUE(GetObjectFlag(DEMO_BOOK, WRITEONCE));
    // The exact size is in pixels, 32 to a field: an oak two fields wide gives 2 * 32 = 64.
    EXPECT_EQ(GetObjectWidth(DEMO_OAK), 2);
    EXPECT_EQ(GetObjectExactSize(DEMO_OAK), 64);
    EXPECT_EQ(GetObjectHeight(DEMO_LAMP_POST), 2);
    EXPECT_EQ(GetObjectElevation(DEMO_TABLE), 8);
    EXPECT_GT(GetObjectLightBrightness(DEMO_TORCH), 0);
    EXPECT_FALSE(GetObjectAnimation(DEMO_TORCH)->isSynchronous());
    // A hook state of 20 asks for the third picture of the hanging item, so the demo torch must
    // have at least three pattern columns for this to hold. With two it would wrap round to the
    // first.
    EXPECT_EQ(Pattern(GetHangPattern,
                      [] {
                          TObject Torch(DEMO_WALL_TORCH);
                          Torch.HookState = 20;
                          return Torch;
                      }()),
              std::make_pair(3, 1));
    EXPECT_EQ(Pattern(GetCumulativePattern, TObject(DEMO_GOLD_COIN, 100)), std::make_pair(4, 2));

    // The mask has one bit for each pattern row beyond the first: one row gives 0, two give 1,
    // three give 3.
    EXPECT_EQ(GetOutfitAddonMask(DEMO_OUTFIT_CITIZEN), 3);
    EXPECT_EQ(GetOutfitAddonMask(DEMO_OUTFIT_WANDERER), 1);
    EXPECT_EQ(GetOutfitAddonMask(DEMO_OUTFIT_MOLE), 0);
    EXPECT_EQ(GetOutfitFrameGroupIDs(DEMO_OUTFIT_SLIME), (std::vector<int>{0, 1}));
    EXPECT_EQ(GetOutfitExactSize(DEMO_OUTFIT_OGRE), 64);
    EXPECT_GT(GetOutfitLightBrightness(DEMO_OUTFIT_WISP), 0);
    EXPECT_GT(GetEffectLightBrightness(DEMO_EFFECT_FIRE), 0);
    EXPECT_TRUE(GetMissileLightFlag(DEMO_MISSILE_FIREBALL));

    // Every direction of flight has a picture of its own.
    std::set<std::uint32_t> Flight;
    // The ids go into a set, so two directions that shared a picture would leave fewer than eight
    // entries.
    for (int Direction = 0; Direction < 8; ++Direction)
        Flight.insert(GetMissileSpriteID(DEMO_MISSILE_ARROW, 1, 1, 1, Direction));
    EXPECT_EQ(Flight.size(), 8u);
    // Arguments after the type are frame group, X, Y, layer, direction, pattern row, pattern depth
    // and phase. The group and the direction count from 0, the others from 1, so this asks for the
    // last of four directions.
    EXPECT_NE(GetOutfitSpriteID(DEMO_OUTFIT_CITIZEN, 1, 1, 1, 2, 3, 3, 1, 4), 0u);

    // Sorted by name; only items that are traded as themselves.
    const std::vector<int> Market = GetMarketObjectList();
    EXPECT_NE(std::find(Market.begin(), Market.end(), DEMO_BACKPACK), Market.end());
    EXPECT_EQ(std::find(Market.begin(), Market.end(), DEMO_GRASS), Market.end());
    // The predicate is a strict less-than, as is_sorted needs; names equal but for case count as
    // sorted in either order.
    EXPECT_TRUE(std::is_sorted(Market.begin(), Market.end(), [](int Left, int Right) {
        return strcasecmp(GetObjectTypeEntry(Left).Name, GetObjectTypeEntry(Right).Name) < 0;
    }));
}

TEST_F(ObjectTypesTest, CreaturePseudoTypeHasOnlyItsFlag) {
    // The header gives 100 as the highest item number, so the file holds a single item, and 101 in
    // the loop below is the first number past the end.
    load(TDatBytes().header(100).plain().plainRest());
    // The loop stops at 254 because 255 is the byte that ends a flag list, not a flag.
    for (int Flag = 0; Flag < 255; ++Flag) EXPECT_EQ(GetObjectFlag(CREATURE, Flag), Flag == 15) << Flag;
    for (int Type : std::initializer_list<int>{EMPTY_ITEM, UNKNOWNCREATURE, OUTDATEDCREATURE, 101}) {
        SCOPED_TRACE(Type);
        const std::string Failure = FailureMessage([&] { GetObjectFlag(Type, 1); });
        EXPECT_THAT(Failure, ::testing::HasSubstr("(Type = " + std::to_string(Type) +
                                                  ") (ObjectProperties->high() = 100), reason:\n"
                                                  "In(Type,ObjectProperties->low(),ObjectProperties->high())"));
    }
}

TEST_F(ObjectTypesTest, ReadsFlagParametersAndFrameGroups) {
    TDatBytes Bytes;
    Bytes.header(103);
    // 100: every flag with parameters, two that nothing tests, and a word that is read and dropped.
    Bytes.byte(28).byte(200).byte(BANK).word(150).byte(LIGHT).word(7).word(206).byte(25).word(3).word(4);
    Bytes.byte(HEIGHT).word(8).byte(AUTOMAP).word(24).byte(LENSHELP).word(1002).byte(33).word(6).byte(35).word(9);
    Bytes.byte(WRITE).word(300).byte(255).group(1, 1, 1, 1, 1, 1, 1).quad(500);
    // 101: 2 x 2 with four pattern columns, sprites 1000 ...
    Bytes.byte(255).group(2, 2, 1, 4, 1, 1, 1).sprites(16, 1000);
    // 102: 2 x 1, animated per instance from phase 1.
    Bytes.byte(255).group(2, 1, 1, 1, 1, 1, 3).animation(ANIMATION_ASYNCHRON, 0, 0, {{10, 10}, {20, 20}, {30, 30}});
    // Two fields wide times three phases makes six ids, 2000 to 2005.
    Bytes.sprites(6, 2000);
    // 103: a market record.
    Bytes.byte(34).word(4).word(103).word(101).word(5).byte('r').byte('o').byte('p').byte('e').byte('s').word(3);
    // The market record is category 4, trade-as 103, show-as 101, name length 5 and its letters,
    // then professions 3 and, here, minimum level 20.
    Bytes.word(20).byte(255).group(1, 1, 1, 1, 1, 1, 1).quad(1);
    Bytes.plainRest();
    Bytes.byte(1).byte(2).byte(3);  // after the last missile: not read
    load(Bytes);

    EXPECT_TRUE(GetObjectFlag(100, 28));
    EXPECT_TRUE(GetObjectFlag(100, 200));
    EXPECT_FALSE(GetObjectFlag(100, 27));
    EXPECT_EQ(GetBankWaypoints(100), 150);
    EXPECT_EQ(GetObjectLightBrightness(100), 7);
    EXPECT_EQ(GetObjectLightColour(100), 206);
    EXPECT_EQ(GetObjectDisplacementX(100), 3);
    EXPECT_EQ(GetObjectDisplacementY(100), 4);
    EXPECT_EQ(GetObjectElevation(100), 8);
    EXPECT_EQ(GetObjectAutomapColour(100), 24);
    EXPECT_EQ(GetObjectLensHelp(100), 1002);
    EXPECT_EQ(GetObjectEquipmentSlot(100), 6);
    EXPECT_EQ(GetObjectTypeEntry(100).MaxTextLength, 300);
    EXPECT_STREQ(GetObjectTypeEntry(100).Name, "unknown");
    EXPECT_EQ(GetMarketCategory(100), 21);
    EXPECT_EQ(GetObjectExactSize(100), 32);
    EXPECT_EQ(GetObjectSpriteID(100, 1, 1, 1, 1, 1, 1, 1), 500u);
    EXPECT_FALSE(GetObjectAnimation(100));

    EXPECT_EQ(GetObjectExactSize(101), 64);
    // Ids run over X first, then Y, layer and pattern column. With 2 * 2 fields to a picture,
    // column 3 starts at 2 * 4 = 8 and X 2 adds 1, giving 1000 + 9. Below, column 4 with X 2 and Y
    // 2 gives 12 + 2 + 1 = 15.
    EXPECT_EQ(GetObjectSpriteID(101, 2, 1, 1, 3, 1, 1, 1), 1009u);
    EXPECT_EQ(GetObjectSpriteID(101, 2, 2, 1, 4, 1, 1, 1), 1015u);
    // The longer side decides: 2 x 1 fields still measure 2 * 32 = 64.
    EXPECT_EQ(GetObjectExactSize(102), 64);
    EXPECT_EQ(GetObjectPhases(102), 3);
    ASSERT_TRUE(GetObjectAnimation(102));
    EXPECT_EQ(GetObjectAnimation(102)->getPhase(), 1);
    // The phase is the slowest index: two whole phases of two ids each, then X 2, is 2 * 2 + 1 =
    // 5.
    EXPECT_EQ(GetObjectSpriteID(102, 2, 1, 1, 1, 1, 1, 3), 2005u);

    EXPECT_STREQ(GetObjectTypeEntry(103).Name, "ropes");
    EXPECT_EQ(GetMarketCategory(103), 4);
    EXPECT_EQ(GetMarketTradeAs(103), 103);
    EXPECT_EQ(GetMarketShowAs(103), 101);
    EXPECT_EQ(GetMarketProfessions(103), 3);
    EXPECT_EQ(GetMarketMinimumLevel(103), 20);
    EXPECT_EQ(GetMarketObjectList(), (std::vector<int>{103}));
}

// A parameter means something only with its flag, so asking without it is an error and not a 0.
// Displacement is the exception: an item without the flag is simply not displaced. Numbers past
// the last item or outfit fail on the index itself.
TEST_F(ObjectTypesTest, ParameterQueriesNeedTheirFlag) {
    load(TDatBytes().header(100).plain().plainRest());
    EXPECT_FAILS_WITH(GetBankWaypoints(100), "GetEntryFlag(Entry,BANK)");
    EXPECT_FAILS_WITH(GetObjectLightColour(100), "GetEntryFlag(Entry,LIGHT)");
    EXPECT_FAILS_WITH(GetObjectElevation(100), "GetEntryFlag(Entry,HEIGHT)");
    EXPECT_FAILS_WITH(GetObjectAutomapColour(100), "GetEntryFlag(Entry,AUTOMAP)");
    EXPECT_FAILS_WITH(GetObjectLensHelp(100), "GetEntryFlag(Entry,LENSHELP)");
    EXPECT_FAILS_WITH(GetOutfitLightBrightness(1), "GetEntryFlag(Entry,LIGHT)");
    EXPECT_EQ(GetObjectDisplacementX(100), 0);
    EXPECT_FAILS_WITH(GetObjectWidth(101), "index out of range (");
    EXPECT_FAILS_WITH(GetOutfitWidth(2, 0), "index out of range (");
}

TEST_F(ObjectTypesTest, SpriteIndexChecksInOrder) {
    load(TDatBytes().header(100).byte(255).group(2, 2, 1, 4, 1, 1, 1).sprites(16, 1).plainRest());
    // The first case has all seven numbers out of range and must report X, so X is checked before
    // the rest. The other cases each have a single number wrong, to show that every one has a
    // check and a message of its own. The group is 2 x 2 with four pattern columns and 1 for all
    // other sizes.
    struct {
        int X, Y, Layer, PatternX, PatternY, PatternZ, Phase;
        const char* Expected;
    } Cases[] = {
        {3, 9, 9, 9, 9, 9, 9, "(X = 3) (FrameGroup.Width = 2), reason:\nIn(X, 1, FrameGroup.Width)"},
        {1, 0, 1, 1, 1, 1, 1, "(Y = 0) (FrameGroup.Height = 2), reason:\nIn(Y, 1, FrameGroup.Height)"},
        {1, 1, 2, 1, 1, 1, 1, "(Layer = 2) (FrameGroup.Layers = 1), reason:\nIn(Layer, 1, FrameGroup.Layers)"},
        {1, 1, 1, 5, 1, 1, 1,
         "(PatternX = 5) (FrameGroup.PatternWidth = 4), reason:\nIn(PatternX, 1, FrameGroup.PatternWidth)"},
        {1, 1, 1, 1, 2, 1, 1,
         "(PatternY = 2) (FrameGroup.PatternHeight = 1), reason:\nIn(PatternY, 1, FrameGroup.PatternHeight)"},
        {1, 1, 1, 1, 1, 0, 1,
         "(PatternZ = 0) (FrameGroup.PatternDepth = 1), reason:\nIn(PatternZ, 1, FrameGroup.PatternDepth)"},
        {1, 1, 1, 1, 1, 1, 2, "(Phase = 2) (FrameGroup.Phases = 1), reason:\nIn(Phase, 1, FrameGroup.Phases)"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        const std::string Failure = FailureMessage([&] {
            GetObjectSpriteID(100, Case.X, Case.Y, Case.Layer, Case.PatternX, Case.PatternY, Case.PatternZ, Case.Phase);
        });
        // The failure carries two reasons: the outer one names the type asked for, the inner one
        // the index that was out of range. Both are needed to find the bad call.
        EXPECT_THAT(Failure, ::testing::HasSubstr("(Type = 100), reason:"));
        EXPECT_THAT(Failure, ::testing::HasSubstr(Case.Expected));
    }
    // A group the outfit lacks has no sizes.
    EXPECT_FAILS_WITH(GetOutfitSpriteID(1, 5, 1, 1, 1, 0, 1, 1, 1), "In(X, 1, FrameGroup.Width)");
    // Asking an existing outfit for a group it lacks is no error here: the width is 0 and the
    // animation empty. Only a sprite lookup fails, as no X lies between 1 and 0.
    EXPECT_EQ(GetOutfitWidth(1, 5), 0);
    EXPECT_FALSE(GetOutfitAnimation(1, 5));
}

TEST_F(ObjectTypesTest, EffectAndMissileSprites) {
    TDatBytes Bytes;
    Bytes.header(100).plain().plainOutfit();
    Bytes.byte(255).group(1, 1, 1, 1, 1, 1, 1).quad(70);
    Bytes.byte(255).group(1, 1, 1, 3, 3, 1, 1).sprites(9, 1);
    load(Bytes);
    // An effect answers with the same sprite for any pattern depth asked for. Depths 0 and 5 lie
    // outside its single layer of depth, and for an item they would fail.
    for (int PatternZ : {0, 1, 5}) EXPECT_EQ(GetEffectSpriteID(1, 1, 1, 1, 1, 1, PatternZ, 1), 70u);
    // Sprite k + 1 is at pattern column k mod 3 + 1, row k div 3 + 1.
    const std::uint32_t Expected[] = {2, 3, 6, 9, 8, 7, 4, 1};
    // Direction 0 takes the middle of the top row, and the next ones go clockwise round the edge
    // of the 3 x 3 patterns. Direction 2 gives sprite 6: k = 5, column 5 mod 3 + 1 = 3, row 5 div
    // 3 + 1 = 2. Sprite 5, the centre, belongs to no direction.
    for (int Direction = 0; Direction < 8; ++Direction) {
        EXPECT_EQ(GetMissileSpriteID(1, 1, 1, 1, Direction), Expected[Direction]) << Direction;
    }
    EXPECT_FAILS_WITH(GetMissileSpriteID(1, 1, 1, 1, 8), "(Direction = 8), reason:\nIn(Direction,0,7)");
    EXPECT_FALSE(GetMissileLightFlag(1));
}

TEST_F(ObjectTypesTest, OutfitWithOnlyAMovingGroupAlsoStands) {
    TDatBytes Bytes;
    // One item and two outfits. In an outfit record the byte after the closing 255 is the number
    // of groups, and each group starts with its id.
    Bytes.header(100, 2).plain();
    // 1: group 1 alone, animated.
    Bytes.byte(255)
        .byte(1)
        .byte(1)
        .group(1, 1, 2, 4, 2, 1, 2)
        .animation(ANIMATION_ASYNCHRON, 0, 0, {{50, 50}, {50, 50}});
    // Two layers, four directions, two rows and two phases make 2 * 4 * 2 * 2 = 32 ids. Reading
    // too few would leave the next outfit starting in the middle of them.
    Bytes.sprites(32, 100);
    // 2: group 1 first, then its own group 0.
    Bytes.byte(255).byte(2).byte(1).group(1, 1, 1, 4, 1, 1, 1).sprites(4, 200);
    Bytes.byte(0).group(2, 2, 1, 4, 1, 1, 1).sprites(16, 300);
    Bytes.plain().plain();
    load(Bytes);

    // The file gives outfit 1 no group 0, yet it is listed with one: the moving group answers for
    // standing too, with the same layers, rows and sprites.
    EXPECT_EQ(GetOutfitFrameGroupIDs(1), (std::vector<int>{0, 1}));
    EXPECT_EQ(GetOutfitLayers(1, 0), 2);
    EXPECT_EQ(GetOutfitPatternHeight(1, 0), 2);
    EXPECT_EQ(GetOutfitAddonMask(1), 1);
    EXPECT_EQ(GetOutfitSpriteID(1, 0, 1, 1, 2, 3, 2, 1, 2), GetOutfitSpriteID(1, 1, 1, 1, 2, 3, 2, 1, 2));
    ASSERT_TRUE(GetOutfitAnimation(1, 0));
    // Although made from one block, the two groups have separate animations, so advancing one does
    // not move the other.
    EXPECT_NE(GetOutfitAnimation(1, 0).get(), GetOutfitAnimation(1, 1).get());

    // Outfit 2 has its own group 0, so nothing is borrowed, although group 1 came first in the
    // file. The 2 x 2 group gives width 2 and size 64, and each group keeps its own ids: direction
    // 3 of group 1 is 200 + 3.
    EXPECT_EQ(GetOutfitWidth(2, 0), 2);
    EXPECT_EQ(GetOutfitExactSize(2), 64);
    EXPECT_EQ(GetOutfitSpriteID(2, 0, 1, 1, 1, 0, 1, 1, 1), 300u);
    EXPECT_EQ(GetOutfitSpriteID(2, 1, 1, 1, 1, 3, 1, 1, 1), 203u);
}

// The types' animations are made side by side in room of the load's own: one still referenced when the types are
// freed or loaded again stays whole, and runs on, until its last reference goes.
TEST_F(ObjectTypesTest, AnAnimationOutlivesTheTypesThatMadeIt) {
    LoadObjectTypes(DEMO_DATA_FILE.c_str());
    // These two references are taken from the first load and kept across the second load and the
    // free. From then on they are the only owners, which is why the counts below are 1.
    TAnimationReference Water = GetObjectAnimation(DEMO_WATER);
    TAnimationReference Torch = GetObjectAnimation(DEMO_TORCH);
    LoadObjectTypes(DEMO_DATA_FILE.c_str());
    EXPECT_NE(GetObjectAnimation(DEMO_WATER), Water);
    FreeObjectTypes();
    for (TAnimation* Animation : {Water.get(), Torch.get()}) {
        EXPECT_EQ(Animation->getRefCount(), 1);
        EXPECT_EQ(Animation->getPhaseCount(), Animation == Water.get() ? 4u : 3u);
        // Advances well past the last update, so the animation has to read its phases and
        // durations after the types are gone. Where it ends up may depend on chance, so only the
        // range is checked.
        Animation->update(Animation->getLastUpdate() + 10000, 0);
        EXPECT_TRUE(In(Animation->getPhase(), 1, static_cast<int>(Animation->getPhaseCount())));
    }
}

// An item's entry is made when first asked for, and its animation with it, but as of the load, its draws made while
// loading in the order of the file: it starts at the load's frame time, its random start phase does not depend on the
// order in which the items are asked for, and the type holds the only reference besides the one asked for.
TEST_F(ObjectTypesTest, ItemAnimationsStartAsOfTheLoad) {
    constexpr int LAST = 107;
    TDatBytes Bytes;
    Bytes.header(LAST);
    for (int Type = 100; Type <= LAST; ++Type) {
        // Eight phases and a start byte of 255, which asks for a random phase, make it very
        // unlikely that two different orders of drawing give the same eight start phases.
        Bytes.byte(255).group(1, 1, 1, 1, 1, 1, 8);
        Bytes.animation(ANIMATION_ASYNCHRON, 0, 255, std::vector<std::pair<int, int>>(8, {10, 10})).sprites(8, 1);
    }
    Bytes.plainRest();
    const std::int64_t WasTime = CurrentFrameTime;
    // Seeds the generator, loads at 1000 and asks for the items at 5000, forwards or backwards. An
    // animation that took its time from the asking would show 5000 as its last update.
    const auto StartPhases = [&](bool Backwards) {
        std::srand(7);
        CurrentFrameTime = 1000;
        load(Bytes);
        CurrentFrameTime = 5000;
        std::vector<int> Phases(LAST - 99);
        for (int Asked = 0; Asked <= LAST - 100; ++Asked) {
            const int Type = Backwards ? LAST - Asked : 100 + Asked;
            const TAnimationReference Animation = GetObjectAnimation(Type);
            EXPECT_EQ(Animation->getLastUpdate(), 1000) << Type;
            EXPECT_EQ(Animation->getRefCount(), 2) << Type;
            // Stored by item number and not by the order of asking, so the two runs can be
            // compared directly.
            Phases[Type - 100] = Animation->getPhase();
        }
        return Phases;
    };
    EXPECT_EQ(StartPhases(false), StartPhases(true));
    CurrentFrameTime = WasTime;
}

// The items' animations, made straight from their blocks, are what the animation's own constructor makes of the
// same values at the load's frame time, however much later they are asked for: the same random draws in the same
// order, the same phases and durations, the same rules for the next phase, followed through some updates.
TEST_F(ObjectTypesTest, ItemAnimationsAreMadeAsTheirBlocksSay) {
    struct TBlock {
        int AnimationType, LoopCount, StartByte;
        std::vector<std::pair<int, int>> Durations;
    };
    // The blocks mix both animation types, endless, counted and negative loop counts, random and
    // fixed start bytes, and phase lengths that are fixed, zero or drawn from a range.
    const std::vector<TBlock> Blocks = {
        {ANIMATION_ASYNCHRON, 0, 255, {{10, 40}, {7, 7}, {0, 90}}},
        {ANIMATION_ASYNCHRON, 2, 1, {{20, 21}, {30, 60}}},
        {ANIMATION_ASYNCHRON, -1, 255, {{5, 50}, {15, 15}, {1, 2}, {40, 80}, {9, 19}, {60, 61}}},
        {ANIMATION_SYNCHRON, 0, 255, {{100, 300}, {50, 50}, {0, 1000}}},
        {ANIMATION_SYNCHRON, 3, 0, {{1, 90}, {2, 80}, {3, 70}, {4, 60}, {5, 50}}},
        {ANIMATION_ASYNCHRON, 1, 4, {{0, 0}, {0, 0}, {0, 0}, {0x7FFFFFF0, 0xFFFFFFFF}, {3, 4}}},
    };
    const int LAST = 100 + static_cast<int>(Blocks.size()) - 1;
    TDatBytes Bytes;
    Bytes.header(LAST);
    for (const TBlock& Block : Blocks) {
        const int Phases = static_cast<int>(Block.Durations.size());
        Bytes.byte(255).group(1, 1, 1, 1, 1, 1, Phases);
        Bytes.animation(Block.AnimationType, Block.LoopCount, Block.StartByte, Block.Durations).sprites(Phases, 1);
    }
    Bytes.plainRest();
    // Each made and followed from the same seed: every draw, while making or updating, comes from the one generator.
    const auto Followed = [&](const std::vector<TAnimationReference>& Animations) {
        // Updates every animation at each of 40 times, 37 apart, and records its whole visible
        // state. The animations take turns at each time, so both lists draw from the generator in
        // the same order; following them one after another would need the same order in both calls
        // too.
        std::vector<std::vector<std::int64_t>> States;
        for (std::int64_t Now = 12345; Now < 12345 + 40 * 37; Now += 37) {
            for (const TAnimationReference& Animation : Animations) {
                Animation->update(Now, 0);
                States.push_back({Now, Animation->getPhase(), Animation->getRemaining(), Animation->getLastUpdate(),
                                  Animation->isFinished(), Animation->isSynchronous()});
            }
        }
        return States;
    };
    const std::int64_t WasTime = CurrentFrameTime;
    std::srand(11);
    CurrentFrameTime = 12345;
    load(Bytes);
    // The items are first asked for 5011 after the load. Had asking started the animations or
    // drawn numbers, the states would differ from those of the constructed ones.
    CurrentFrameTime = 12345 + 5011;
    std::vector<TAnimationReference> Loaded;
    for (int Type = 100; Type <= LAST; ++Type) Loaded.push_back(GetObjectAnimation(Type));
    // Back to the load's time, because the constructors below start their animations from
    // CurrentFrameTime.
    CurrentFrameTime = 12345;
    const auto LoadedStates = Followed(Loaded);
    // The same seed again, set only after the loaded animations have been followed to the end.
    // Both sides then use the generator from its start, first for making all animations and then
    // for the updates.
    std::srand(11);
    std::vector<TAnimationReference> Made;
    for (const TBlock& Block : Blocks) {
        std::vector<TPhaseDuration> Durations;
        for (auto [Least, Most] : Block.Durations) Durations.emplace_back(Least, Most);
        // The file counts start phases from 0 and the constructor from 1, with 0 for a random one.
        // Read as a signed byte, 255 is -1 and becomes 0, while 1 becomes phase 2.
        Made.emplace_back(new TAnimation(static_cast<std::uint32_t>(Durations.size()),
                                         static_cast<std::int8_t>(Block.StartByte) + 1, Block.LoopCount,
                                         Block.AnimationType, Durations));
    }
    EXPECT_EQ(LoadedStates, Followed(Made));
    CurrentFrameTime = WasTime;
}

TEST_F(ObjectTypesTest, AnimationBlockStartPhases) {
    auto File = [](int StartByte) {
        return TDatBytes()
            .header(100)
            .byte(255)
            .group(1, 1, 1, 1, 1, 1, 3)
            .animation(ANIMATION_ASYNCHRON, 0, StartByte, {{10, 10}, {10, 10}, {10, 10}})
            .sprites(3, 1)
            .plainRest();
    };
    // Start byte 0 is the first phase and 2 the third; 255 draws one of the three, so only the
    // range can be checked.
    load(File(0));
    EXPECT_EQ(GetObjectAnimation(100)->getPhase(), 1);
    load(File(2));
    EXPECT_EQ(GetObjectAnimation(100)->getPhase(), 3);
    load(File(255));
    EXPECT_TRUE(In(GetObjectAnimation(100)->getPhase(), 1, 3));
    // As a signed byte 254 is -2, plus 1 gives -1, which is below the 0 that stands for random.
    // Start byte 3 would be phase 4 of 3. Both are refused by the load itself, not when the
    // animation is first asked for.
    EXPECT_EQ(loadFailure(File(254)), -1);
    EXPECT_THAT(Message,
                ::testing::HasSubstr("(StartPhase = -1) (PhaseCount = 3), reason:\nIn(StartPhase, 0, PhaseCount)"));
    EXPECT_EQ(loadFailure(File(3)), -1);
}

TEST_F(ObjectTypesTest, RefusesBrokenFiles) {
    // Two phases, of which the second has the given least and most duration. The animation type is
    // a parameter so that a value that is neither of the two known ones can be written.
    auto Animated = [](int Type, std::pair<int, int> Second) {
        return TDatBytes()
            .header(100)
            .byte(255)
            .group(1, 1, 1, 1, 1, 1, 2)
            .animation(Type, 0, 0, {{10, 10}, Second})
            .sprites(2, 1)
            .plainRest();
    };
    // One item that trades as itself, with a name of the given length. A show-as of 0 names no
    // other type and loads; any other number must be an item that the file has.
    auto Named = [](int Length, int ShowAs = 0) {
        TDatBytes Bytes;
        Bytes.header(100).byte(34).word(1).word(100).word(ShowAs).word(Length);
        for (int i = 0; i < Length; ++i) Bytes.byte('n');
        return Bytes.word(0).word(0).byte(255).group(1, 1, 1, 1, 1, 1, 1).quad(1).plainRest();
    };
    auto Patterns = [](int Columns, int Rows) {
        TDatBytes Bytes;
        Bytes.header(100).byte(255).group(1, 1, 1, Columns, Rows, 1, 1);
        // Past 16384 the ids are left out of the file. The case must still end in the fatal code,
        // which shows that the count is refused before the ids are read; otherwise the load would
        // run out of data and give -1.
        return Bytes.sprites(Columns * Rows <= 16384 ? Columns * Rows : 0, 1).plainRest();
    };
    TDatBytes Whole = TDatBytes().header(100).plain().plainRest();
    TDatBytes Cut = Whole;
    Cut.Bytes.pop_back();
    struct {
        const char* Name;
        TDatBytes Bytes;
        int Expected;  // 0 loads, a fatal code, or -1 for a TMyException
        const char* Text;
    } Cases[] = {
        {"whole", Whole, 0, ""},
        {"cut by one byte", Cut, -1, "out of data"},
        {"phase shorter at most than at least", Animated(ANIMATION_ASYNCHRON, {20, 10}), -1,
         "PhaseDuration.first <= PhaseDuration.second"},
        {"animation type 2", Animated(2, {10, 10}), -1,
         "(AnimationType = 2), reason:\nAnimationType == ANIMATION_ASYNCHRON || AnimationType == ANIMATION_SYNCHRON"},
        {"market name of 29", Named(29), 0, ""},
        {"market name of 30", Named(30), FATAL_DAT_FILE_BROKEN, ""},
        {"market show-as of its own type", Named(5, 100), 0, ""},
        {"market show-as of a type the file lacks", Named(5, 101), FATAL_DAT_FILE_BROKEN, ""},
        {"market show-as below the items", Named(5, 99), FATAL_DAT_FILE_BROKEN, ""},
        {"16384 sprites", Patterns(128, 128), 0, ""},
        {"more than 16384 sprites", Patterns(255, 255), FATAL_DAT_FILE_BROKEN, ""},
        {"no phases", TDatBytes().header(100).byte(255).group(1, 1, 1, 1, 1, 1, 0).plainRest(), -1,
         "frame group without pictures"},
        {"no width", TDatBytes().header(100).byte(255).group(0, 1, 1, 1, 1, 1, 1).plainRest(), -1,
         "frame group without pictures"},
        {"no height", TDatBytes().header(100).byte(255).group(1, 0, 1, 1, 1, 1, 1).plainRest(), -1,
         "frame group without pictures"},
        {"no layers", TDatBytes().header(100).byte(255).group(1, 1, 0, 1, 1, 1, 1).plainRest(), -1,
         "frame group without pictures"},
        {"an effect of pattern width 0",
         TDatBytes().header(100).plain().plainOutfit().byte(255).group(1, 1, 1, 0, 1, 1, 1).plain(), -1,
         "(PatternWidth = 0) (PatternHeight = 1), reason:\neffect without patterns"},
        {"an effect of pattern height 0",
         TDatBytes().header(100).plain().plainOutfit().byte(255).group(1, 1, 1, 1, 0, 1, 1).plain(), -1,
         "effect without patterns"},
        {"no outfits", TDatBytes().header(100, 0).plain().plain().plain(), -1, "d>0"},
        {"no item type", TDatBytes().header(99).plainRest(), -1, "d>0"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Needed because a fatal code does not touch Message: text from an earlier case could
        // otherwise pass for this one's. Cases without a text of their own match anything.
        Message.clear();
        EXPECT_EQ(loadFailure(Case.Bytes), Case.Expected);
        EXPECT_THAT(Message, ::testing::HasSubstr(Case.Text));
        // Failures thrown as a TMyException must name the file they came from. The fatal codes
        // carry no message here.
        if (Case.Expected == -1) {
            EXPECT_THAT(Message, ::testing::HasSubstr("types.dat"));
        }
    }
    EXPECT_FAILS_WITH(LoadObjectTypes(nullptr), "FileName!=NULL");
    EXPECT_FAILS_WITH(LoadObjectTypes(Folder.file("none.dat").c_str()), "failed to open file");
}

// A file cut short anywhere fails as running out of data, wherever the record it ends in lies: every flag with
// parameters, a market record, an animated group of several fields, repeated records, an outfit, an effect, a
// missile.
TEST_F(ObjectTypesTest, EveryCutOfAFileRunsOutOfData) {
    // Builds one file that holds every kind of record. The item part ends with three equal records
    // and one with a flag, so cuts fall inside a run of repeats as well as right behind it.
    TDatBytes Whole;
    Whole.header(104);
    Whole.byte(0).word(150).byte(8).word(40).byte(22).word(7).word(215).byte(25).word(8).word(8).byte(26).word(6);
    Whole.byte(29).word(24).byte(30).word(1100).byte(33).word(6).byte(35).word(3).byte(5);
    Whole.byte(34).word(2).word(100).word(0).word(4).byte('r').byte('o').byte('p').byte('e').word(1).word(8);
    Whole.byte(255).group(2, 1, 1, 1, 1, 1, 3).animation(ANIMATION_SYNCHRON, -1, 255, {{1, 2}, {3, 4}, {5, 6}});
    Whole.sprites(6, 10);
    Whole.plain(5).plain(5).plain(5).byte(12).plain(7);  // 101 .. 104
    Whole.byte(255).byte(2).byte(0).group(1, 1, 1, 4, 1, 1, 1).sprites(4, 20);
    Whole.byte(1).group(1, 1, 1, 4, 1, 1, 2).animation(ANIMATION_ASYNCHRON, 0, 0, {{9, 9}, {9, 9}}).sprites(8, 30);
    Whole.byte(22).word(3).word(4).byte(255).group(1, 1, 1, 1, 1, 1, 1).quad(40);
    Whole.plainMissile();
    // The whole file has to load first, or the failures below would prove nothing about the cuts.
    // The queries then check that each part was read where it lies: phase 3, X 2 of item 100 is 10
    // + 2 * 2 + 1 = 15.
    ASSERT_EQ(loadFailure(Whole), 0);
    EXPECT_EQ(GetObjectSpriteID(100, 2, 1, 1, 1, 1, 1, 3), 15u);
    EXPECT_EQ(GetObjectLensHelp(100), 1100);
    EXPECT_EQ(GetObjectSpriteID(103, 1, 1, 1, 1, 1, 1, 1), 5u);
    EXPECT_TRUE(GetObjectFlag(104, 12));
    EXPECT_EQ(GetMissileLayers(1), 1);
    // Runs from the empty file up to one byte short of the whole, so the cut falls once at every
    // byte, including inside words and ids.
    for (std::size_t Length = 0; Length < Whole.Bytes.size(); ++Length) {
        SCOPED_TRACE(Length);
        TDatBytes Cut = Whole;
        Cut.Bytes.resize(Length);
        Message.clear();
        EXPECT_EQ(loadFailure(Cut), -1);
        EXPECT_THAT(Message, ::testing::HasSubstr("out of data"));
        EXPECT_THAT(Message, ::testing::HasSubstr("types.dat"));
    }
}

TEST_F(ObjectTypesTest, MarketListSortsByNameIgnoringCase) {
    // Writes an item with a market record. An item is listed only if TradeAs is its own number, so
    // callers pass the number of the item being written, or another one to keep it off the list.
    auto Sold = [](TDatBytes& Bytes, int TradeAs, const std::string& Name) {
        Bytes.byte(34).word(1).word(TradeAs).word(0).word(static_cast<int>(Name.size()));
        for (char Character : Name) Bytes.byte(Character);
        Bytes.word(0).word(0).byte(255).group(1, 1, 1, 1, 1, 1, 1).quad(1);
    };
    TDatBytes Bytes;
    Bytes.header(106);
    Sold(Bytes, 100, "beta");
    Sold(Bytes, 101, "alpha");
    Sold(Bytes, 102, "Alpha");
    Sold(Bytes, 103, "alphabet");
    Sold(Bytes, 100, "aaa");        // traded as another type
    Sold(Bytes, 105, "\xE9t\xE9");  // above every ASCII letter
    Bytes.plain();
    load(Bytes.plainRest());
    // alpha and Alpha are equal without case and keep the order of their numbers, alphabet follows
    // as the longer name, then beta. Item 104 trades as 100 and 106 has no market record, so
    // neither appears.
    EXPECT_EQ(GetMarketObjectList(), (std::vector<int>{101, 102, 103, 100, 105}));
    FreeObjectTypes();
    // With no types loaded the list is empty, whereas the queries for a single type fail.
    EXPECT_TRUE(GetMarketObjectList().empty());

    // Only A-Z fold: not the signs beside them, nor a Latin-1 letter whose low seven bits are a capital's.
    TDatBytes Signs;
    Signs.header(105);
    Sold(Signs, 100, "_");
    Sold(Signs, 101, "\xE1");
    Sold(Signs, 102, "\xC1");
    Sold(Signs, 103, "a");
    Sold(Signs, 104, "[");
    Sold(Signs, 105, "@");
    load(Signs.plainRest());
    // Letters compare as lower case: a is 0x61 and so comes after the signs [ (0x5B) and _ (0x5F),
    // where a capital A would come before them. 0xC1 does not fold to 0xE1; if it did, the two
    // would be equal and 101 would come first.
    EXPECT_EQ(GetMarketObjectList(), (std::vector<int>{105, 104, 100, 103, 102, 101}));

    // A long list, names in pairs (differing in case only) and descending: equal names still keep ascending type
    // order.
    constexpr int LONG = 70;
    TDatBytes Long;
    Long.header(100 + LONG - 1);
    for (int Item = 0; Item < LONG; ++Item) {
        char Name[8];
        // Item 0 is item34 and item 1 ITEM34, down to item00 and ITEM00 for the last two. Six
        // letters and the closing NUL fit in the eight bytes.
        std::snprintf(Name, sizeof Name, Item % 2 == 0 ? "item%02d" : "ITEM%02d", (LONG - 1 - Item) / 2);
        Sold(Long, 100 + Item, Name);
    }
    load(Long.plainRest());
    std::vector<int> Expected;
    // Pair 0 holds the lowest name, which the last two items carry: 168 and 169. Each further pair
    // lies two numbers lower, down to 100 and 101, with the lower number first inside a pair.
    for (int Pair = 0; Pair < LONG / 2; ++Pair)
        Expected.insert(Expected.end(), {100 + LONG - 2 - 2 * Pair, 100 + LONG - 1 - 2 * Pair});
    EXPECT_EQ(GetMarketObjectList(), Expected);

    // Names that differ only far in, up to the longest names and their last letter.
    const std::string Full(OBJECT_NAME_LENGTH - 2, 'z');
    // Items 102 and 105 have equal names once 102 is cut at its NUL, so their numbers decide. 101
    // continues the same name and follows them, then 100 with its b. The two longest names differ
    // only in the last letter, where x comes before y whatever the case.
    TDatBytes Far;
    Far.header(105);
    Sold(Far, 100, "longer name b");
    Sold(Far, 101, "Longer Name A and more");
    Sold(Far, 102, std::string("longer name a\0zzz", 17));  // the name ends at its first NUL
    Sold(Far, 103, Full + "y");
    Sold(Far, 104, Full + "X");
    Sold(Far, 105, "longer name a");
    load(Far.plainRest());
    EXPECT_EQ(GetMarketObjectList(), (std::vector<int>{102, 105, 101, 100, 104, 103}));
}

// Runs of byte-identical records (as the unused numbers of a data file are) answer as separate records would: each
// number its own values, each animated type its own animation, a run's market record offered under its number only.
TEST_F(ObjectTypesTest, RepeatedRecordsAnswerAsSeparateOnes) {
    auto Sold = [](TDatBytes& Bytes, int TradeAs) {
        Bytes.byte(34).word(1).word(TradeAs).word(0).word(4).byte('r').byte('o').byte('p').byte('e').word(0).word(0);
        Bytes.byte(255).group(1, 1, 1, 1, 1, 1, 1).quad(9);
    };
    auto Animated = [](TDatBytes& Bytes) {
        Bytes.byte(255).group(1, 1, 1, 1, 1, 1, 2).animation(ANIMATION_ASYNCHRON, 0, 0, {{10, 10}, {10, 10}});
        Bytes.sprites(2, 20);
    };
    TDatBytes Bytes;
    // Fourteen items, one outfit and three effects. The runs differ in kind: plain records,
    // animated ones, ones with a market record, then plain ones again like the first.
    Bytes.header(113, 1, 3);
    Bytes.plain(5).plain(5).plain(5).plain(6);  // 100 .. 103
    Animated(Bytes);                            // 104 .. 106
    Animated(Bytes);
    Animated(Bytes);
    Sold(Bytes, 109);  // 107 .. 110: only 109 trades as itself
    Sold(Bytes, 109);
    Sold(Bytes, 109);
    Sold(Bytes, 109);
    Bytes.plain(5).plain(5).plain(5);  // 111 .. 113
    Bytes.plainOutfit().plain(3).plain(3).plain(3).plain();
    load(Bytes);

    for (int Type = 100; Type <= 113; ++Type) {
        SCOPED_TRACE(Type);
        // The expected first sprite by number: 5 for the plain runs at both ends, 6 for 103, which
        // ends the first run, 20 for the animated items and 9 for the market ones.
        const std::uint32_t Sprite = Type < 103 || Type > 110 ? 5 : Type == 103 ? 6 : Type < 107 ? 20 : 9;
        EXPECT_EQ(GetObjectSpriteID(Type, 1, 1, 1, 1, 1, 1, 1), Sprite);
        EXPECT_EQ(GetObjectPhases(Type), Type >= 104 && Type <= 106 ? 2 : 1);
    }
    EXPECT_NE(GetObjectAnimation(104), GetObjectAnimation(105));
    EXPECT_NE(GetObjectAnimation(105), GetObjectAnimation(106));
    EXPECT_EQ(GetMarketObjectList(), (std::vector<int>{109}));
    // Item 110 trades as 109 and is not listed, but its own entry still carries the name from the
    // record.
    EXPECT_STREQ(GetObjectTypeEntry(110).Name, "rope");
    EXPECT_EQ(GetEffectLayers(3), 1);
    EXPECT_EQ(GetEffectSpriteID(3, 1, 1, 1, 1, 1, 1, 1), 3u);
    EXPECT_THROW(GetObjectTypeEntry(114), TMyException);
}

TEST_F(ObjectTypesTest, PatternsForCountLiquidAndHook) {
    TDatBytes Bytes;
    Bytes.header(106);
    Bytes.byte(CUMULATIVE).byte(255).group(1, 1, 1, 4, 2, 1, 1).sprites(8, 1);       // 100
    Bytes.byte(CUMULATIVE).byte(255).group(1, 1, 1, 3, 1, 1, 1).sprites(3, 1);       // 101
    Bytes.byte(LIQUIDCONTAINER).byte(255).group(1, 1, 1, 4, 2, 1, 1).sprites(8, 1);  // 102
    Bytes.byte(HANG).byte(255).group(1, 1, 1, 2, 1, 1, 1).sprites(2, 1);             // 103
    Bytes.byte(HANG).byte(255).group(1, 1, 1, 3, 1, 1, 1).sprites(3, 1);             // 104
    // 105: pattern sizes of 0, which the format allows.
    Bytes.byte(CUMULATIVE).byte(LIQUIDPOOL).byte(HANG).byte(255).group(1, 1, 1, 0, 0, 1, 1);
    Bytes.plain();  // 106
    load(Bytes.plainRest());

    // Counts up to 4 use the column of their number in row 1; 5, 10, 25 and 50 start columns 1 to
    // 4 of row 2. A type with fewer patterns wraps round: 50 is column 4, which among three
    // columns is 3 mod 3 + 1 = 1, and row 2 of one row is row 1. Zero and negative counts show the
    // first picture.
    struct {
        int Count;
        std::pair<int, int> Wide, Narrow;
    } Counts[] = {{0, {1, 1}, {1, 1}},   {1, {1, 1}, {1, 1}},  {2, {2, 1}, {2, 1}},  {3, {3, 1}, {3, 1}},
                  {4, {4, 1}, {1, 1}},   {5, {1, 2}, {1, 1}},  {9, {1, 2}, {1, 1}},  {10, {2, 2}, {2, 1}},
                  {24, {2, 2}, {2, 1}},  {25, {3, 2}, {3, 1}}, {49, {3, 2}, {3, 1}}, {50, {4, 2}, {1, 1}},
                  {100, {4, 2}, {1, 1}}, {-5, {1, 1}, {1, 1}}};
    for (auto& Case : Counts) {
        SCOPED_TRACE(Case.Count);
        EXPECT_EQ(Pattern(GetCumulativePattern, TObject(100, Case.Count)), Case.Wide);
        EXPECT_EQ(Pattern(GetCumulativePattern, TObject(101, Case.Count)), Case.Narrow);
    }
    // The cell is not the data value counted along the columns: 2 gives the last of the eight
    // cells, 18 the second and 0 the first. A value below 0 still gets a colour, as
    // GetLiquidColour(-1) shows.
    EXPECT_EQ(Pattern(GetLiquidPattern, TObject(102, 2)), std::make_pair(4, 2));
    EXPECT_EQ(Pattern(GetLiquidPattern, TObject(102, 18)), std::make_pair(2, 1));
    EXPECT_EQ(Pattern(GetLiquidPattern, TObject(102, 0)), std::make_pair(1, 1));
    EXPECT_EQ(GetLiquidColour(17), 3);
    EXPECT_EQ(GetLiquidColour(-1), 1);

    // State 19 asks for column 2 and 20 for column 3, while 0 is an item that hangs on nothing.
    // With only two columns, 20 wraps round to 1.
    struct {
        int Type, HookState, PatternX;
    } Hooks[] = {{103, 19, 2}, {103, 20, 1}, {104, 20, 3}, {104, 19, 2}, {104, 0, 1}};
    for (auto& Case : Hooks) {
        TObject Hanging(Case.Type);
        Hanging.HookState = Case.HookState;
        EXPECT_EQ(Pattern(GetHangPattern, Hanging), std::make_pair(Case.PatternX, 1))
            << Case.Type << " " << Case.HookState;
    }

    // Item 105 has all three flags, so each rule gets past its flag check and meets the pattern
    // sizes of 0. Wrapping by a remainder is undefined for 0 in C++, so the rules have to answer
    // the first picture instead.
    for (auto Rule : {GetCumulativePattern, GetLiquidPattern, GetHangPattern}) {
        EXPECT_EQ(Pattern(Rule, TObject(105, 7)), std::make_pair(1, 1));
    }

    // Item 106 has none of the flags. Each rule refuses it, so callers must test the flag before
    // they ask for a pattern; for liquids either of two flags will do.
    EXPECT_FAILS_WITH(Pattern(GetCumulativePattern, TObject(106, 3)), "GetObjectFlag(Obj,CUMULATIVE)");
    EXPECT_FAILS_WITH(Pattern(GetLiquidPattern, TObject(106, 3)),
                      "GetObjectFlag(Obj,LIQUIDPOOL) || GetObjectFlag(Obj,LIQUIDCONTAINER)");
    EXPECT_FAILS_WITH(Pattern(GetHangPattern, TObject(106)), "GetObjectFlag(Obj,HANG)");
}

TEST_F(ObjectTypesTest, TheHighestSpriteIDIsFoundWhereverItLies) {
    // Items with groups of one and of many ids: the highest first, in the middle of a long run, last, and in a
    // short group at the end; the outfit, effect and missile after them name sprite 1.
    const struct {
        std::vector<std::vector<std::uint32_t>> Items;
        std::uint32_t Highest;
    } Cases[] = {{{{1}}, 1},
                 {{{3, 9, 2}, {8}}, 9},
                 {{{70000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {11, 12}}, 70000},
                 {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {17}, {0xFFFFFFF0u}}, 0xFFFFFFF0u},
                 {{{5, 6, 7}, {1, 2, 3, 4, 5, 6, 0x80000001u, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, {3}}, 0x80000001u}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Highest);
        TDatBytes Bytes;
        // Items start at 100, so the highest number is 99 plus their count.
        Bytes.header(99 + static_cast<int>(Case.Items.size()));
        for (const auto& Sprites : Case.Items) {
            // Each id becomes one pattern column, which makes the group exactly as long as the
            // list. The two ids above 0x7FFFFFFF have to be compared unsigned: as a signed number
            // 0xFFFFFFF0 is -16 and would lose to 17.
            Bytes.byte(255).group(1, 1, 1, static_cast<int>(Sprites.size()), 1, 1, 1);
            for (const std::uint32_t Sprite : Sprites) Bytes.quad(Sprite);
        }
        load(Bytes.plainRest());
        EXPECT_EQ(GetHighestSpriteID(), Case.Highest);
    }
}

TEST_F(ObjectTypesTest, FreeingKeepsTheSignature) {
    load(TDatBytes().header(100, 1, 1, 1, 0xCAFE).plain().plainRest());
    FreeObjectTypes();
    EXPECT_EQ(ObjectTypeFileSignature, 0xCAFEu);
    EXPECT_FAILS_WITH(GetObjectWidth(100), "object types loaded");
    // Freeing with nothing loaded must do no harm; TearDown then does so once more.
    FreeObjectTypes();
}

// The data file of the program folder, as the program meets it at start.
TEST_F(ObjectTypesTest, DataFileOfTheProgramFolder) {
    const std::filesystem::path Started = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is changed before InitPaths sets up
    // the paths and put back at the end of the test.
    std::filesystem::current_path(Folder.path());
    InitPaths("");
    const std::string Path = GetFilePath(FILE_OBJECT_TYPES, false);
    // LoadObjectTypeFile reports through fatal codes where LoadObjectTypes throws a TMyException:
    // first for the absent file, then for the demo file cut by one byte. The text of each code
    // must name the path, so the user can tell which file to look at.
    EXPECT_EQ(FatalCode([] { LoadObjectTypeFile(); }), FATAL_DAT_FILE_MISSING);
    EXPECT_STREQ(GetProgramErrorText(FATAL_DAT_FILE_MISSING), ("Cannot find file '" + Path + "'.").c_str());

    std::ifstream Demo(DEMO_DATA_FILE, std::ios::binary);
    TDatBytes Bytes;
    Bytes.Bytes.assign(std::istreambuf_iterator<char>(Demo), {});
    Bytes.Bytes.pop_back();
    Bytes.save(Path);
    EXPECT_EQ(FatalCode([] { LoadObjectTypeFile(); }), FATAL_DAT_FILE_BROKEN);
    EXPECT_STREQ(GetProgramErrorText(FATAL_DAT_FILE_BROKEN), ("Cannot open file '" + Path + "'.").c_str());

    // Must overwrite, since the cut file still lies at this path and copy_file would otherwise
    // fail.
    std::filesystem::copy_file(DEMO_DATA_FILE, Path, std::filesystem::copy_options::overwrite_existing);
    // FatalCode gives 0 when nothing was thrown. ExitObjectTypes then frees the types, after which
    // a query fails as before any load.
    EXPECT_EQ(FatalCode([] { InitObjectTypes(); }), 0);
    EXPECT_TRUE(GetObjectFlag(DEMO_BACKPACK, 4));
    ExitObjectTypes();
    EXPECT_FAILS_WITH(GetObjectFlag(DEMO_BACKPACK, 4), "object types loaded");
    std::filesystem::current_path(Started);
}

// A received data file is checked before it may replace the one in use; the check must not disturb the types the
// running program draws with.
TEST_F(ObjectTypesTest, CheckingAFileLeavesTheLoadedTypesAlone) {
    LoadObjectTypes(DEMO_DATA_FILE.c_str());
    const std::uint32_t Signature = ObjectTypeFileSignature;
    const int Width = GetObjectWidth(DEMO_OAK);

    std::ifstream Demo(DEMO_DATA_FILE, std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(Demo)), std::istreambuf_iterator<char>());
    const std::string Cut = Folder.file("cut.dat");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when it is checked below.
    std::ofstream(Cut, std::ios::binary) << Bytes.substr(0, Bytes.size() - 1);
    const std::string Other = Folder.file("other.dat");
    TDatBytes().header(100, 1, 1, 1, 0xCAFE).plain().plainOutfit().plain().plainMissile().save(Other);
    // Reads whole, yet its missile has one pattern where drawing needs one per flight direction.
    const std::string FlatMissile = Folder.file("flat_missile.dat");
    TDatBytes().header(100, 1, 1, 1, 0xCAFE).plain().plainRest().save(FlatMissile);

    // The missile file has the same kind of missile as the files other tests load without error.
    // The check is thus stricter than the load: it also asks for what drawing needs.
    EXPECT_FALSE(ObjectTypeFileIsUsable(FlatMissile.c_str()));
    EXPECT_FALSE(ObjectTypeFileIsUsable(Cut.c_str()));
    EXPECT_FALSE(ObjectTypeFileIsUsable(Folder.file("missing.dat").c_str()));
    EXPECT_TRUE(ObjectTypeFileIsUsable(Other.c_str()));
    // Compared after an accepted file as well as refused ones. Other has the signature 0xCAFE,
    // which would show here if the check had loaded it over the types in use.
    EXPECT_EQ(ObjectTypeFileSignature, Signature);
    EXPECT_EQ(GetObjectWidth(DEMO_OAK), Width);
}

// Whatever follows the last missile is not read, yet a file longer than any the counts allow is refused before a byte of
// it is read or held: a copy grown to gigabytes (sparse, so the test writes nothing) neither fills memory nor holds
// the start. Up to the bound a file still loads.
TEST_F(ObjectTypesTest, AFileLongerThanTheBoundIsRefusedUnread) {
    const struct {
        // The bound itself is still allowed and one byte more is not.
        long long Bytes;
        bool Usable;
    } Cases[] = {{MAX_OBJECT_TYPE_FILE_BYTES, true}, {MAX_OBJECT_TYPE_FILE_BYTES + 1, false}, {2000000000, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Bytes);
        const std::string Padded = Folder.file("padded.dat");
        // Saved afresh for each case, so that every size starts from the same usable file and only
        // the length can decide.
        TDatBytes().header(100, 1, 1, 1, 0xCAFE).plain().plainOutfit().plain().plainMissile().save(Padded);
        std::filesystem::resize_file(Padded, static_cast<std::uintmax_t>(Case.Bytes));
        EXPECT_EQ(ObjectTypeFileIsUsable(Padded.c_str()), Case.Usable);
        if (!Case.Usable) {
            // The check only answers false, so the load is tried as well, to see that the length
            // is the reason.
            EXPECT_FAILS_WITH(LoadObjectTypes(Padded.c_str()), "file too long");
        }
    }
}
