/*
 * Draws whole frames of the scene with a creature on the map and compares the recorded drawing
 * calls with exact rectangles and colours. A test changes the player's or another creature's
 * state, the preferences or the target globals, runs drawFrame() and filters its calls by kind and
 * surface. Target and mark frames are looked for on TEMP_SURFACE, while health bars, names and
 * flag icons are looked for on SCREEN_SURFACE. The target IDs and the hover ID outlive a single
 * frame, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "foundation/clock.h"
#include "foundation/text.h"
#include "graphics/surface.h"
#include "gui/skin.h"
#include "tests/gui/fixed_font.h"
#include "tests/mapview/map_drawing_scene.h"
#include "world/player.h"

namespace {

// Adds a named player and full label brightness to the scene. The name is set because some tests
// find it again by its glyph copies, and the colour checks rely on labels not being dimmed.
class TCreatureDrawing : public TMapDrawingScene {
protected:
    void SetUp() override {
        TMapDrawingScene::SetUp();
        Preferences.LightEffects = false;  // labels at full brightness
        CopyBounded(Player->Name, "Aldric", sizeof(Player->Name));
    }
    void TearDown() override {
        // These are globals, so a leftover ID would frame the player in the next test.
        AttackTargetID = FollowTargetID = 0;
        BattleListHoverCreature = 0;
        TMapDrawingScene::TearDown();
    }
    // The player's label stands at (240, 160) of the window.
    static constexpr int LABEL_X = SCENE_WINDOW_X + 240;
    // Both numbers follow from the player's cell, {224, 160, 32, 32} in the map image: 224 + 16 =
    // 240 is its middle, 160 its top edge.
    static constexpr int LABEL_Y = SCENE_WINDOW_Y + 160;
};

// However many roles the creature has, one frame is drawn. Following wins over attacking, and
// hovering lightens the colour of the role beneath it: attack alone gives {224, 64, 64}, with
// hover {248, 164, 164}.
TEST_F(TCreatureDrawing, TargetsAreFramedInTheColourOfTheStrongestRole) {
    struct {
        bool Attack, Follow, Hover;
        TColor Colour;
    } Cases[] = {
        {false, false, true, {248, 248, 248}}, {true, false, false, {224, 64, 64}},
        {true, false, true, {248, 164, 164}},  {true, true, false, {64, 224, 64}},
        {true, true, true, {180, 248, 180}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Attack << Case.Follow << Case.Hover);
        // All three IDs are written in each round, with 0 for an absent role, so nothing carries
        // over from the previous case.
        AttackTargetID = Case.Attack ? SCENE_PLAYER_ID : 0;
        FollowTargetID = Case.Follow ? SCENE_PLAYER_ID : 0;
        BattleListHoverCreature = Case.Hover ? SCENE_PLAYER_ID : 0;
        const std::vector<TDrawCall> Frames = callsOf(drawFrame(), EDrawCall::FRAME, TEMP_SURFACE);
        // An assertion rather than an expectation, because Frames[0] is read next.
        ASSERT_EQ(Frames.size(), 1u);
        EXPECT_EQ(Frames[0].Target, (TRect{224, 160, 32, 32}));
        EXPECT_EQ(Frames[0].Color, Case.Colour);
        EXPECT_EQ(Frames[0].Clip, (TRect{0, 0, 480, 352}));
    }
    AttackTargetID = FollowTargetID = BattleListHoverCreature = 0;
    EXPECT_TRUE(callsOf(drawFrame(), EDrawCall::FRAME, TEMP_SURFACE).empty());
}

// Each further frame is inset by 2 pixels on all sides, so its size shrinks by 4: 32, 28, 24. The
// order of the calls is target, server mark, timed mark.
TEST_F(TCreatureDrawing, TargetServerAndTimedMarksNestInsideEachOther) {
    AttackTargetID = SCENE_PLAYER_ID;
    Player->HasMark = 1;
    Player->MarkColor = TColor(0, 0, 255);
    Player->setTimedMark(5);
    const std::vector<TDrawCall> Frames = callsOf(drawFrame(), EDrawCall::FRAME, TEMP_SURFACE);
    ASSERT_EQ(Frames.size(), 3u);
    EXPECT_EQ(Frames[0].Target, (TRect{224, 160, 32, 32}));
    EXPECT_EQ(Frames[1].Target, (TRect{226, 162, 28, 28}));
    EXPECT_EQ(Frames[1].Color, TColor(0, 0, 255));
    EXPECT_EQ(Frames[2].Target, (TRect{228, 164, 24, 24}));
    EXPECT_EQ(Frames[2].Color, TColor::fromIndex(5));

    Preferences.CreaturePvPFrames = 0;
    // An end time one millisecond in the past counts as run out. With the PvP frames switched off
    // as well, one frame of the three is left.
    Player->TimedMarkEnd = GetMilliseconds() - 1;
    EXPECT_EQ(callsOf(drawFrame(), EDrawCall::FRAME, TEMP_SURFACE).size(), 1u);
}

// The fill is the health divided by 4 and rounded down: 100 gives 25, 50 gives 12 and 3 gives 0.
// CreatureInfo 2 asks for name and bar, 1 for the bar alone and 0 for neither; creature type 2
// keeps its name but gets no bar.
TEST_F(TCreatureDrawing, TheHealthBarIsFilledAQuarterPixelPerPercentUnderTheName) {
    struct {
        int Health, CreatureType, CreatureInfo;
        bool Bar;
        int Fill;
        TColor Colour;
        bool Name;
    } Cases[] = {
        {100, 0, 2, true, 25, {0, 192, 0}, true},
        {255, 0, 1, true, 25, {0, 192, 0}, false},  // the server's byte past 100 fills the bar, no more
        {3, 0, 2, true, 0, {96, 0, 0}, true},
        {50, 0, 1, true, 12, {192, 192, 0}, false},
        {50, 2, 2, false, 0, {}, true},
        {50, 0, 0, false, 0, {}, false},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Health << " " << Case.CreatureType << " " << Case.CreatureInfo);
        Player->HealthPercent = Case.Health;
        Player->CreatureType = Case.CreatureType;
        Preferences.CreatureInfo = Case.CreatureInfo;
        const std::vector<TDrawCall> Calls = drawFrame();
        const std::vector<TDrawCall> Fills = callsOf(Calls, EDrawCall::FILL, SCREEN_SURFACE);
        if (Case.Bar) {
            // A bar is two fills: a black box of 27 x 4, then the coloured part one pixel inside
            // it, which leaves 25 x 2 for full health. At 3 percent the second fill is still
            // issued, with width 0.
            ASSERT_EQ(Fills.size(), 2u);
            EXPECT_EQ(Fills[0].Target, (TRect{LABEL_X - 14, LABEL_Y - 4, 27, 4}));
            EXPECT_EQ(Fills[0].Color, TColor(0, 0, 0));
            EXPECT_EQ(Fills[1].Target, (TRect{LABEL_X - 13, LABEL_Y - 3, Case.Fill, 2}));
            EXPECT_EQ(Fills[1].Color, Case.Colour);
        } else {
            EXPECT_TRUE(Fills.empty());
        }
        // The name's glyphs: every copy to the screen but the map image's.
        const std::vector<TDrawCall> Copies = callsOf(Calls, EDrawCall::COPY, SCREEN_SURFACE);
        EXPECT_EQ(Copies.size() > 1, Case.Name);
        // The name's bottom edge touches the bar's top edge at LABEL_Y - 4. Index 0 is the map
        // image and is skipped.
        for (std::size_t i = 1; i < Copies.size(); ++i) EXPECT_EQ(Copies[i].Target.y, LABEL_Y - 4 - FIXED_FONT_HEIGHT);
    }
}

TEST_F(TCreatureDrawing, LabelsStayInsideTheWindow) {
    // Cropped to 400 x 300, the map image loses 40 pixels on the left and 26 at the top.
    Window->setSize(400, 300);
    // Fields (1, 1) and (15, 11) are opposite corners of the visible map, so their labels would
    // run over the window's edges if they were not pushed back.
    CopyBounded(addCreature(SCENE_PLAYER_ID + 1, 1, 1).Name, "Westerly", CHARACTER_NAME_LENGTH);
    CopyBounded(addCreature(SCENE_PLAYER_ID + 2, 15, 11).Name, "Easterly", CHARACTER_NAME_LENGTH);
    const std::vector<TDrawCall> Calls = drawFrame();
    const std::vector<TDrawCall> Fills = callsOf(Calls, EDrawCall::FILL, SCREEN_SURFACE);
    // Three creatures with two fills each; the even indices are the black boxes, with the west
    // creature's first and the east one's last.
    ASSERT_EQ(Fills.size(), 6u);
    EXPECT_EQ(Fills[0].Target, (TRect{SCENE_WINDOW_X + 1, SCENE_WINDOW_Y + FIXED_FONT_HEIGHT + 1, 27, 4}));
    // 28 is the bar's width of 27 plus one free pixel at the right. Downwards the bar ends one
    // pixel and a font height above the window's bottom edge.
    EXPECT_EQ(Fills[4].Target, (TRect{SCENE_WINDOW_X + 400 - 28, SCENE_WINDOW_Y + 300 - FIXED_FONT_HEIGHT - 5, 27, 4}));
    // Where each name starts: the west one at the left edge, the east one so that it ends at W - 1.
    int West = 1 << 20, East = 1 << 20;
    for (const TDrawCall& Copy : callsOf(Calls, EDrawCall::COPY, SCREEN_SURFACE)) {
        if (Copy.Picture == 0) continue;  // the map image
        // The player's own name also lands in the West half, as its label stands at 160 - 26 =
        // 134. It starts further right than the west name and so does not disturb the minimum.
        int& Start = Copy.Target.y < SCENE_WINDOW_Y + 150 ? West : East;
        Start = std::min(Start, Copy.Target.x);
    }
    EXPECT_EQ(West, SCENE_WINDOW_X + 1);
    EXPECT_EQ(East, SCENE_WINDOW_X + 400 - FixedTextWidth(8) - 1);
}

// At full health the bar would be green, as the player's is; the ground put at the monster's field
// turns it grey.
TEST_F(TCreatureDrawing, ACreatureUnderARoofIsLabelledInGrey) {
    TCreature& Inside = addCreature(SCENE_MONSTER_ID, 3, 3);
    Inside.HealthPercent = 100;
    put(3, 3, 2, SCENE_GROUND);
    const std::vector<TDrawCall> Fills = callsOf(drawFrame(), EDrawCall::FILL, SCREEN_SURFACE);
    // Two creatures with two fills each, the monster's first. Indices 1 and 3 are the coloured
    // parts.
    ASSERT_EQ(Fills.size(), 4u);
    EXPECT_EQ(Fills[1].Color, TColor(192, 192, 192));
    EXPECT_EQ(Fills[3].Color, TColor(0, 192, 0));  // the player
}

TEST_F(TCreatureDrawing, FlagIconsStandBesideTheCellInRows) {
    // Without names and bars, the copies to the screen are the map image and the icons.
    Preferences.CreatureInfo = 0;
    Player->PARTYFlag = 1;
    Player->PKFlag = 2;
    Player->GUILDFlag = 3;
    Player->SpeechFlag = 5;
    const std::vector<TDrawCall> Copies = callsOf(drawFrame(), EDrawCall::COPY, SCREEN_SURFACE);
    // Where the skin's top-left corner went; the sheet's tiles may cut an icon into several copies.
    auto Placed = [&](int Skin) {
        for (const TDrawCall& Copy : Copies)
            if (Copy.Picture == INTERFACE_PICTURE && Copy.SourceX == Skins[Skin].x && Copy.SourceY == Skins[Skin].y)
                return std::make_pair(Copy.Target.x, Copy.Target.y);
        // No icon can stand at (-1, -1), so a missing one fails its comparison with a readable
        // value.
        return std::make_pair(-1, -1);
    };
    // Icons are aligned by their right edge, which lies at LABEL_X + 20, 4 pixels past the cell's
    // right edge.
    auto At = [](int Skin) { return LABEL_X - Skins[Skin].width + 20; };
    // Party and PK icons share a row by moving this far apart to either side. A width of 11 would
    // give 5 + 1 = 6, so their left edges would be 12 apart with one pixel between them.
    const int Half = Skins[303].width / 2 + 1;
    EXPECT_EQ(Placed(323), std::make_pair(At(323), LABEL_Y + 1));         // speech
    EXPECT_EQ(Placed(303), std::make_pair(At(303) - Half, LABEL_Y + 1));  // party, then the PK beside it
    EXPECT_EQ(Placed(298), std::make_pair(At(303) + Half, LABEL_Y + 1));
    EXPECT_EQ(Placed(314), std::make_pair(At(314), LABEL_Y + 1 + 13));  // guild on the next row
}

// Speech flag 4 shows icon 321 for 17 ticks of 32, then 322; the frame names the tick of the next switch.
TEST_F(TCreatureDrawing, TheAlternatingSpeechIconNamesTheTickItSwitchesOn) {
    Preferences.CreatureInfo = 0;
    Player->SpeechFlag = 4;
    while (GetTimerTicks() % 32 != 0) CountTimerTick();
    // The loop above has brought the counter to a multiple of 32, so the ticks in the table are
    // offsets into one cycle.
    const int Cycle = GetTimerTicks();
    struct {
        int Tick, Skin, Switch;
    } Cases[] = {{0, 321, 17}, {16, 321, 17}, {17, 322, 32}, {31, 322, 32}, {32, 321, 49}};
    // The cases must stay in ascending order, because the loop can only count the ticks forward.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Tick);
        while (GetTimerTicks() < Cycle + Case.Tick) CountTimerTick();
        // The watch has to enclose the drawing, since it collects the tick named while the frame
        // is drawn. Drawn at offset 16 the frame names 17; at 17 it names 32; at 32, a new cycle,
        // it names 32 + 17 = 49.
        BeginTickWatch();
        const std::vector<TDrawCall> Copies = callsOf(drawFrame(), EDrawCall::COPY, SCREEN_SURFACE);
        EXPECT_EQ(EndTickWatch(), Cycle + Case.Switch);
        const auto Shows = [&](int Skin) {
            return std::any_of(Copies.begin(), Copies.end(), [&](const TDrawCall& Copy) {
                return Copy.Picture == INTERFACE_PICTURE && Copy.SourceX == Skins[Skin].x &&
                       Copy.SourceY == Skins[Skin].y;
            });
        };
        EXPECT_TRUE(Shows(Case.Skin));
        EXPECT_FALSE(Shows(Case.Skin == 321 ? 322 : 321));
    }
}

// A flag value without an icon stops the frame with a message naming the kind of flag. The pointer
// to member lets one loop go through three different fields.
TEST_F(TCreatureDrawing, UnknownFlagValuesFailTheFrame) {
    struct {
        int TCreature::*Flag;
        int Value;
        const char* Text;
    } Cases[] = {
        {&TCreature::PARTYFlag, 12, "unknown creature party flag"},
        {&TCreature::PKFlag, 7, "unknown creature PK flag"},
        {&TCreature::GUILDFlag, 6, "unknown creature guild war flag"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Player->*Case.Flag = Case.Value;
        EXPECT_FAILS_WITH(drawFrame(), Case.Text);
        // Cleared again, so that the next case fails because of its own flag.
        Player->*Case.Flag = 0;
    }
}

TEST_F(TCreatureDrawing, AnOutfitMustFaceAllFourWays) {
    // Called directly, because a frame offers no way to pass a null creature.
    EXPECT_FAILS_WITH(Window->drawCreatureOutfit(0, 0, 0, nullptr), "Creature!=NULL");
    Player->OutfitType = SCENE_ONE_WAY_OUTFIT;
    EXPECT_FAILS_WITH(drawFrame(), "outfit has not all four directions");
    Player->OutfitType = 0;
    EXPECT_FAILS_WITH(Window->drawCreatureOutfit(0, 0, 0, Player), "Creature->OutfitType!=0");
}

TEST_F(TCreatureDrawing, ARiderWhoseOutfitHasNoMountedPicturesIsDrawnUnmountedOnTheMount) {
    Player->OutfitType = SCENE_UNMOUNTED_OUTFIT;
    Player->MountType = SCENE_OUTFIT;
    drawFrame();
    // The frame has to finish without a failure and still label the creature; the pictures
    // themselves are not compared.
    EXPECT_EQ(Window->NumberOfCreatureLabels, 1);
    Player->MountType = 0;
}

TEST_F(TCreatureDrawing, AnOutfitWithoutWalkingPicturesIsDrawnStandingWhileItWalks) {
    TCreature& Walker = addCreature(SCENE_MONSTER_ID, 5, 6);
    Walker.Walking = 1;
    Walker.StepDuration = 400;
    // The step ends 100 seconds from now, so the creature is still walking when the frame is
    // drawn, however slow the run.
    Walker.StepEndTime = GetMilliseconds() + 100000;
    // The result is dropped; what counts is that the walker is in the moving group afterwards. The
    // assertion guards this, as the frame would otherwise pass without meeting the case.
    Walker.getOutfitPhase();
    ASSERT_EQ(Walker.getOutfitFrameGroup(), FRAMEGROUP_MOVING);
    drawFrame();
    // The walker and the player.
    EXPECT_EQ(Window->NumberOfCreatureLabels, 2);
}

}  // namespace
