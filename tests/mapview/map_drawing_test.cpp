/*
 * Draws whole frames of a small scene and checks which floors, creatures, objects and animations
 * the map window shows and where they land. Most tests place things with put and addCreature, call
 * drawFrame, and then read either the recorded calls or what the frame left in the window, such as
 * HighestFloor, FirstVisibleFloor and the creature labels. The labels are kept in drawing order,
 * so they also show which field drew a creature. Tests that run several cases in one scene must
 * clear the fields they used before the next case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "appstate/preferences.h"
#include "foundation/clock.h"
#include "graphics/draw_statistics.h"
#include "graphics/surface.h"
#include "tests/mapview/map_drawing_scene.h"
#include "world/map.h"
#include "world/object_types.h"

namespace {

using TMapDrawing = TMapDrawingScene;

constexpr int PLAYER_CELL_X = 224;  // the player's field in the map image while it stands still
constexpr int PLAYER_CELL_Y = 160;

TEST_F(TMapDrawing, WithoutThePlayersRecordOnlyTheBackgroundIsDrawn) {
    // No creature was added under this number, so the frame finds no record for the player and
    // stops after the black fill.
    PlayerID = 0x10000099;
    const std::vector<TDrawCall> Calls = drawFrame();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Kind, EDrawCall::FILL);
    EXPECT_EQ(Calls[0].Target, (TRect{SCENE_WINDOW_X, SCENE_WINDOW_Y, MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT}));
    EXPECT_EQ(Calls[0].Color, TColor(0, 0, 0));
}

TEST_F(TMapDrawing, FloorsAboveThePlayerAreCutAwayWhenTheyCoverItOrANeighbour) {
    // The player's floor is 0; window field (j - d, k - d) of floor d lies right above (j, k) of floor 0.
    struct {
        const char* Name;
        std::function<void()> Build;
        int HighestFloor;
    } Cases[] = {
        {"open sky", [] {}, 7},
        {"ground right above the player", [] { put(7, 5, 1, SCENE_GROUND); }, 0},
        {"ground above the east neighbour", [] { put(8, 5, 1, SCENE_GROUND); }, 0},
        {"ground two floors up", [] { put(6, 4, 2, SCENE_GROUND); }, 1},
        {"a see-through ground hides nothing", [] { put(7, 5, 1, SCENE_SEE_THROUGH_GROUND); }, 7},
        {"a wall drawn over the player", [] { put(8, 6, 3, SCENE_WALL); }, 2},
        {"a wall right above is no roof", [] { put(7, 5, 1, SCENE_WALL); }, 7},
        {"a field marked to keep the floors",
         [] {
             put(8, 6, 0, SCENE_KEEPS_FLOORS);
             put(7, 5, 1, SCENE_GROUND);
         },
         7},
        {"the lowest cover wins",
         [] {
             // This one covers the player from floor 3 and would leave 2; the ground on floor 1,
             // right above the east neighbour (9, 6), brings the result down to 0.
             put(5, 3, 3, SCENE_GROUND);
             put(8, 5, 1, SCENE_GROUND);
         },
         0},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Without this a roof built by one case would still cut the floors in the next.
        for (int rz = 1; rz < MAPSIZE_Z; ++rz)
            for (int rx = 0; rx < MAPSIZE_X; ++rx)
                for (int ry = 0; ry < MAPSIZE_Y; ++ry) ClearMapField(rx, ry, rz, true);
        // The player's own field is emptied too, since a case puts a marker object on it;
        // addCreature then restores the ground and the player.
        ClearMapField(8, 6, 0, true);
        addCreature(SCENE_PLAYER_ID, MAP_CENTER_RX, MAP_CENTER_RY);
        Case.Build();
        drawFrame();
        EXPECT_EQ(Window->HighestFloor, Case.HighestFloor);
    }
}

TEST_F(TMapDrawing, FirstVisibleFloorIsTheHighestOpaqueGroundBelowTheCut) {
    put(3, 3, 2, SCENE_OPAQUE_GROUND);
    put(3, 3, 4, SCENE_OPAQUE_GROUND);
    put(4, 3, 2, SCENE_OPAQUE_GROUND);
    put(5, 3, 2, SCENE_GROUND);
    drawFrame();
    // Two opaque grounds share this column of window coordinates and the upper one counts. The
    // ordinary ground at (5, 3) hides nothing, so floor 0 stays the first visible one there.
    EXPECT_EQ(Window->FirstVisibleFloor[3 * MAPSIZE_Y + 3], 4);
    EXPECT_EQ(Window->FirstVisibleFloor[4 * MAPSIZE_Y + 3], 2);
    EXPECT_EQ(Window->FirstVisibleFloor[5 * MAPSIZE_Y + 3], 0);

    put(7, 5, 1, SCENE_GROUND);  // a roof over the player: floors from 1 up are not drawn
    drawFrame();
    // The opaque ground on floor 4 is still in place but now lies above the cut, so it may not
    // hide the floors beneath it.
    EXPECT_EQ(Window->FirstVisibleFloor[3 * MAPSIZE_Y + 3], 0);
}

TEST_F(TMapDrawing, CreaturesAreRaisedByTheStackBelowThemUpTo24Pixels) {
    struct {
        // Each raiser lifts by 10 pixels; three would make 30, which is held at 24.
        int Raisers;
        int Lift;
    } Cases[] = {{0, 0}, {1, 10}, {2, 20}, {3, 24}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Raisers);
        ClearMapField(4, 6, 0, true);
        put(4, 6, 0, SCENE_GROUND);
        for (int i = 0; i < Case.Raisers; ++i) put(4, 6, 0, SCENE_RAISER);
        addCreature(SCENE_MONSTER_ID, 4, 6);
        drawFrame();
        ASSERT_EQ(Window->NumberOfCreatureLabels, 2);
        const TCreatureLabel& Monster = Window->CreatureLabels[0];  // west of the player, so drawn first
        EXPECT_EQ(Monster.CreatureID, SCENE_MONSTER_ID);
        // A label stands at the middle of the cell's width and at its top edge, and the lift moves
        // it left as much as up. With one raiser that is 112 - 10 = 102 across and 160 - 10 = 150
        // down.
        EXPECT_EQ(Monster.X, 4 * 32 - 32 + 16 - Case.Lift);
        EXPECT_EQ(Monster.Y, 6 * 32 - 32 - Case.Lift);
    }
}

TEST_F(TMapDrawing, CreaturesAreDrawnOnceByTheFieldHoldingTheirCellsCornerFromTheWest) {
    // Added out of drawing order on purpose: the labels have to follow the fields from west to
    // east and not the order of creation.
    TCreature& East = addCreature(SCENE_MONSTER_ID + 1, 10, 6);
    addCreature(SCENE_MONSTER_ID + 2, 6, 6);
    // Walking south from the row above: one pixel of its cell reaches into the player's row.
    TCreature& Walker = addCreature(SCENE_MONSTER_ID + 3, 9, 5);
    // That pixel hands the walker over to field (9, 6), between the player on 8 and the creature
    // on 10, although its map object is still in row 5.
    Walker.WalkOffsetY = 1;
    drawFrame();
    ASSERT_EQ(Window->NumberOfCreatureLabels, 4);
    const std::uint32_t Order[] = {SCENE_MONSTER_ID + 2, SCENE_PLAYER_ID, SCENE_MONSTER_ID + 3, East.CreatureID};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Window->CreatureLabels[i].CreatureID, Order[i]);
    }
    // Being drawn by another field does not change the position: the label is still worked out
    // from row 5 plus the offset.
    EXPECT_EQ(Window->CreatureLabels[2].Y, 5 * 32 - 32 + 1);
}

TEST_F(TMapDrawing, TheRedrawAboveAnOverlappingObjectLabelsNoCreatureTwice) {
    // The player stands on (8, 6), which is up and left of this object and straight above the next
    // one, so its field is redrawn for both.
    put(9, 7, 0, SCENE_OVERLAPPING);  // its neighbours up and left, the player's field among them, are drawn again
    put(8, 7, 0, SCENE_OVERLAPPING);
    drawFrame();
    ASSERT_EQ(Window->NumberOfCreatureLabels, 1);
    EXPECT_EQ(Window->CreatureLabels[0].CreatureID, SCENE_PLAYER_ID);
}

TEST_F(TMapDrawing, AFieldDrawsAtMostTenOfItsOwnCreatures) {
    // Ten in the column west of the player belong to their own fields and take nothing from the player's.
    for (int i = 0; i < 9; ++i) addCreature(SCENE_MONSTER_ID + i, MAP_CENTER_RX - 1, MAP_CENTER_RY);
    addCreature(SCENE_MONSTER_ID + 9, MAP_CENTER_RX - 1, MAP_CENTER_RY + 1);
    // Field (4, 4) holds nine, and two more whose cells reach into it as they walk in from the west: one is left out.
    for (int i = 10; i < 19; ++i) addCreature(SCENE_MONSTER_ID + i, 4, 4);
    // One pixel to the east brings their cells into field (4, 4), which makes eleven candidates
    // there.
    for (int i = 19; i < 21; ++i) addCreature(SCENE_MONSTER_ID + i, 3, 4).WalkOffsetX = 1;
    drawFrame();
    int Monsters = 0;
    bool PlayerDrawn = false;
    for (int i = 0; i < Window->NumberOfCreatureLabels; ++i) {
        if (Window->CreatureLabels[i].CreatureID == SCENE_PLAYER_ID)
            PlayerDrawn = true;
        else
            ++Monsters;
    }
    EXPECT_TRUE(PlayerDrawn);
    // Ten from the two fields west of the player and ten of the eleven at (4, 4).
    EXPECT_EQ(Monsters, 10 + 10);
}

TEST_F(TMapDrawing, AnInvisibleMonsterIsNotDrawnButAnInvisiblePlayerIs) {
    TCreature& Monster = addCreature(SCENE_MONSTER_ID, 5, 6);
    // Both creatures get outfit 0 and differ otherwise only in number and field, so the kind of
    // number decides who stays visible.
    Monster.OutfitType = 0;
    TCreature& Other = addCreature(SCENE_PLAYER_ID + 1, 11, 6);
    Other.OutfitType = 0;
    drawFrame();
    ASSERT_EQ(Window->NumberOfCreatureLabels, 2);
    EXPECT_EQ(Window->CreatureLabels[0].CreatureID, SCENE_PLAYER_ID);
    EXPECT_EQ(Window->CreatureLabels[1].CreatureID, SCENE_PLAYER_ID + 1);
    EXPECT_EQ(Window->CreatureLabels[1].X, 11 * 32 - 32 - 8 + 16);  // the invisible one sits 8 pixels up and left
}

TEST_F(TMapDrawing, TheMapImageIsCopiedWholeCroppedOrStretched) {
    struct {
        int NoStretching, Width, Height;
        TRect Target;
        int SourceX, SourceY;
        int BarX;  // where the player's health bar lands on the screen
    } Cases[] = {
        {1, 480, 352, {SCENE_WINDOW_X, SCENE_WINDOW_Y, 480, 352}, 0, 0, SCENE_WINDOW_X + 240 - 14},
        {1, 400, 352, {SCENE_WINDOW_X, SCENE_WINDOW_Y, 400, 352}, 40, 0, SCENE_WINDOW_X + 200 - 14},
        {1, 480, 300, {SCENE_WINDOW_X, SCENE_WINDOW_Y, 480, 300}, 0, 26, SCENE_WINDOW_X + 240 - 14},
        {0, 400, 352, {SCENE_WINDOW_X, SCENE_WINDOW_Y, 400, 352}, 0, 0, SCENE_WINDOW_X + 240 * 400 / 480 - 14},
        {2, 400, 352, {SCENE_WINDOW_X, SCENE_WINDOW_Y, 400, 352}, 0, 0, SCENE_WINDOW_X + 240 * 400 / 480 - 14},
        {2, 960, 704, {SCENE_WINDOW_X, SCENE_WINDOW_Y, 960, 704}, 0, 0, SCENE_WINDOW_X + 480 - 14},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.NoStretching << " " << Case.Width << "x" << Case.Height);
        Preferences.NoStretching = Case.NoStretching;
        Window->setSize(Case.Width, Case.Height);
        const std::vector<TDrawCall> Calls = drawFrame();
        const std::vector<TDrawCall> Copies = callsOf(Calls, EDrawCall::COPY, SCREEN_SURFACE);
        ASSERT_FALSE(Copies.empty());
        EXPECT_EQ(Copies[0].Target, Case.Target);
        EXPECT_EQ(Copies[0].SourceX, Case.SourceX);
        EXPECT_EQ(Copies[0].SourceY, Case.SourceY);
        const std::vector<TDrawCall> Fills = callsOf(Calls, EDrawCall::FILL, SCREEN_SURFACE);
        // The health bar is painted with fills, and the player is the only creature, so the first
        // fill on the screen belongs to its bar.
        ASSERT_FALSE(Fills.empty());
        EXPECT_EQ(Fills[0].Target.x, Case.BarX);
    }
}

// An animation's next phase changes the screen only where one of its pieces shows: the frame names its time only
// then, so that nothing hidden asks for frames.
TEST_F(TMapDrawing, AnAnimationNamesItsNextPhaseOnlyWhereItShows) {
    struct {
        const char* Place;
        bool Creature;
        int rx, ry;
        bool Covered;  // an opaque ground on the floor above hides the field
        int Width;     // of the unstretched window, which shows the middle of the map image
        bool Named;
    } Cases[] = {
        {"an object in view", false, 5, 4, false, 480, true},
        {"an object in the margin column west of the view", false, 0, 4, false, 480, false},
        {"an object in the margin row south of the view", false, 5, 12, false, 480, false},
        {"an object under a floor that hides it", false, 5, 4, true, 480, false},
        {"an object the narrower window cuts off", false, 1, 4, false, 400, false},
        {"an object just inside the narrower window", false, 2, 4, false, 400, true},
        {"a creature in view", true, 5, 4, false, 480, true},
        {"a creature in the margin column east of the view", true, 16, 4, false, 480, false},
        {"a creature under a floor that hides it", true, 5, 4, true, 480, false},
    };
    constexpr int ABOVE = 1;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Place);
        Window->setSize(Case.Width, MAP_IMAGE_HEIGHT);
        if (Case.Covered) put(Case.rx, Case.ry, ABOVE, SCENE_OPAQUE_GROUND);
        if (Case.Creature) {
            TCreature& Idler = addCreature(SCENE_MONSTER_ID, Case.rx, Case.ry);
            Idler.OutfitType = SCENE_IDLING_OUTFIT;
            // addCreature gave the creature SCENE_OUTFIT, so its animations have to be rebuilt
            // after the outfit is changed.
            Idler.OutfitAnimations.rebuild(SCENE_IDLING_OUTFIT);
        } else {
            TObject Flickering(SCENE_FLICKERING);
            // The animation state belongs to the single object, so it is set before the object
            // goes onto the map.
            Flickering.setAnimation(GetObjectAnimation(SCENE_FLICKERING), false);
            AppendMapObject(Case.rx, Case.ry, 0, Flickering);
        }
        BeginClockWatch();
        drawFrame();
        EndClockWatch();
        // NextChange stays at INT64_MAX when nothing drawn during the watch named a time.
        EXPECT_EQ(GetWatchedArea().NextChange < INT64_MAX, Case.Named);
        // Removes the animated piece and its cover, then puts the ground back, so that the next
        // case is the only one that can name a time.
        ClearMapField(Case.rx, Case.ry, 0, true);
        ClearMapField(Case.rx, Case.ry, ABOVE, true);
        put(Case.rx, Case.ry, 0, SCENE_GROUND);
    }
}

TEST_F(TMapDrawing, AnUnstretchedWindowLargerThanTheMapImageFails) {
    // One pixel more than 15 * 32 = 480. The scene sets NoStretching to 1, so the image cannot be
    // enlarged to fill the window. The second size is back at 480 wide to let the height fail by
    // itself.
    Window->setSize(481, 352);
    EXPECT_FAILS_WITH(drawFrame(), "getWidth()<=MAP_WIDTH*32");
    Window->setSize(480, 353);
    EXPECT_FAILS_WITH(drawFrame(), "getHeight()<=MAP_HEIGHT*32");
}

TEST_F(TMapDrawing, AnObjectsMarkerIsFramedOnTheMapImageAndAnEmptyObjectFails) {
    TObject Marked(SCENE_DISPLACED);
    Marked.HasMark = true;
    Marked.MarkColor = TColor(10, 20, 30);
    Window->drawObject(64, 96, 0, Marked, 100, 100, 7);
    const std::vector<TDrawCall> Frames = callsOf(takeCalls(), EDrawCall::FRAME, TEMP_SURFACE);
    ASSERT_EQ(Frames.size(), 1u);
    // The displacement of (8, 8) moves the frame up and left with the picture: 64 - 8 = 56 and 96
    // - 8 = 88.
    EXPECT_EQ(Frames[0].Target, (TRect{56, 88, 32, 32}));
    EXPECT_EQ(Frames[0].Color, TColor(10, 20, 30));
    EXPECT_EQ(Frames[0].Clip, (TRect{0, 0, 480, 352}));

    TObject Empty;
    const std::string Failure = FailureMessage([&] { Window->drawObject(64, 96, 0, Empty, 100, 100, 7); });
    EXPECT_NE(Failure.find("Obj.Type!=0"), std::string::npos);
    // The failure also carries the map coordinates handed to drawObject, which tell the reader
    // what field the object was on.
    EXPECT_NE(Failure.find("exception occurred (Debug: 0 Type: 0 Coord: 100/100/7"), std::string::npos);
}

TEST_F(TMapDrawing, EachFrameAddsItsObjectCountToTheStatistics) {
    // The counts below expect exactly two frames, so whatever earlier drawing added has to go
    // first.
    ResetDrawStatistics();
    ClearMapField(4, 6, 0, true);
    put(4, 6, 0, SCENE_GROUND);
    put(4, 6, 0, SCENE_RAISER);
    drawFrame();
    // The counter holds the latest frame alone, so it is copied before the next one is drawn.
    const int FirstFrame = ObjectsDrawnInFrame;
    EXPECT_GE(FirstFrame, 2);
    put(4, 6, 0, SCENE_RAISER);
    drawFrame();
    // The second raiser is the one difference between the frames, and it is counted once.
    EXPECT_EQ(ObjectsDrawnInFrame, FirstFrame + 1);
    const TPerformanceStatistics& Objects = DrawStatistics[OBJECTS_DRAWN_STATISTICS];
    EXPECT_EQ(Objects.Count, 2u);
    EXPECT_EQ(Objects.Min, FirstFrame);
    EXPECT_EQ(Objects.Max, FirstFrame + 1);
    EXPECT_EQ(DrawStatistics[FRAME_RATE_STATISTICS].Count, 2u);
}

}  // namespace
