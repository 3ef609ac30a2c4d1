/*
 * Drives an automap window and its display, then checks the window's fields, the global state or
 * the recorded drawing calls. The fixture sets the map centre, which stands for the player's
 * position, before it builds the window. Input enters as window events, as mouse calls on the
 * display or through the rose and the key shortcuts, and it changes the zoom, the view position or
 * whether the view follows the player. A draw then turns that state into a picture on the automap
 * surface and copies it to the screen. Clicks leave through the walk destination or the control
 * message queue. Most of this state is global, so the fixture resets it around a test.
 */
#include "panels/automap_window.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/help.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/clock.h"
#include "foundation/paths.h"
#include "gui/key_shortcut.h"
#include "gui/skin.h"
#include "panels/automap_display.h"
#include "panels/automap_rose.h"
#include "tests/panels/console_scene.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/player.h"
#include "world/player_walk.h"

namespace {
// The colour cases depend on these numbers. 1000 is even, so at zoom 1 the player's field starts a
// pair. 1000 / 256 = 3 and 1000 % 256 = 232, so fields from 2 west to 10 east of him (230 to 242)
// stay in one block.
constexpr int CENTRE_X = 1000, CENTRE_Y = 1000, CENTRE_Z = 7;
constexpr int SIZE = AUTOMAP_DISPLAY_SIZE;
}  // namespace

class Automap : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        ClearCreatures();
        InitMap();
        MapCenterX = CENTRE_X, MapCenterY = CENTRE_Y, MapCenterZ = CENTRE_Z;
        AutomapChanged = false;
        AutomapBlinkDeadline = 0;
        // Built last, so that the window starts with the centre and the flags set above.
        Window = std::make_unique<CAutomapWindow>();
    }
    void TearDown() override {
        // The window goes before the automap data it shows. Its end also writes its zoom into
        // Preferences.AutomapZoom.
        Window.reset();
        // Clicks on the display set this destination, and it is global, so it would otherwise
        // carry over into the next test.
        DestX = DestY = DestZ = 0;
        AutomapBlinkDeadline = 0;
        ExitAutomap();
        ClearCreatures();
        ConsoleScene::TearDown();
    }
    CAutomapDisplay* display() { return Window->getDisplay(); }
    // The display drawn at (0, 0); the calls it made.
    std::vector<TDrawCall> draw() {
        // Drops the calls recorded earlier, so that the result holds those of this one draw.
        takeCalls();
        display()->draw(SCREEN_SURFACE, 0, 0);
        return takeCalls();
    }
    // Whether the picture was rebuilt: the rebuild writes the cross onto the automap surface.
    static bool rebuilt(const std::vector<TDrawCall>& Calls) {
        // Works because points on the automap surface come from the cross, which is written during
        // a rebuild; the copy to the screen makes none.
        for (const TDrawCall& Call : Calls)
            if (Call.Kind == EDrawCall::POINT && Call.Surface == AUTOMAP_SURFACE) return true;
        return false;
    }
    // Where skin Skin was drawn onto the automap surface as an 11 x 11 icon: its top-left corner; (-99, -99) if not.
    static std::pair<int, int> icon(const std::vector<TDrawCall>& Calls, int Skin) {
        // A skin is recognised by the place in the picture it is copied from. With several copies
        // of the same skin the first one counts.
        for (const TDrawCall& Call : Calls)
            if (Call.Kind == EDrawCall::COPY && Call.Surface == AUTOMAP_SURFACE && Call.SourceX == Skins[Skin].x &&
                Call.SourceY == Skins[Skin].y)
                return {Call.Target.x, Call.Target.y};
        return {-99, -99};
    }

    std::unique_ptr<CAutomapWindow> Window;
};

// A stored value other than 1, 2, 4 or 8 starts the window at 2. Zooming in before the window ends
// shows that the current zoom is kept and not the value read: a stored 1 comes back as 2.
TEST_F(Automap, TheStoredZoomIsTakenWhenItIsOneOfTheFourAndKeptAtTheEnd) {
    const struct { int Stored, Started; } Cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {8, 8}, {0, 2}, {16, 2}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Stored);
        // The old window has to end before the preference is set, because its end writes its own
        // zoom there and would overwrite the case's value.
        Window.reset();
        Preferences.AutomapZoom = Case.Stored;
        Window = std::make_unique<CAutomapWindow>();
        EXPECT_EQ(Window->Zoom, Case.Started);
        Window->handleEvent(AUTOMAP_ZOOM_IN);
        const int Zoomed = Window->Zoom;
        Window.reset();
        EXPECT_EQ(Preferences.AutomapZoom, Zoomed);
    }
}

TEST_F(Automap, ZoomStopsAtItsEndsWithoutARedraw) {
    // Leaves RedrawNeeded false. Setting Zoom directly does not raise the flag, so afterwards it
    // tells what the events did.
    draw();
    Window->Zoom = 8;
    Window->handleEvent(AUTOMAP_ZOOM_IN);
    EXPECT_EQ(Window->Zoom, 8);
    EXPECT_FALSE(Window->RedrawNeeded);
    Window->Zoom = 1;
    Window->handleEvent(AUTOMAP_ZOOM_OUT);
    EXPECT_EQ(Window->Zoom, 1);
    EXPECT_FALSE(Window->RedrawNeeded);
    display()->handleMouseWheel(50, 50, 1);  // forward zooms in
    EXPECT_EQ(Window->Zoom, 2);
    EXPECT_TRUE(Window->RedrawNeeded);
}

// The step is 24 fields divided by the zoom, so the picture moves by the same number of pixels at
// any of these zooms: 24 / 4 = 6 fields at zoom 4, 24 / 8 = 3 at zoom 8. North is towards smaller
// y.
TEST_F(Automap, ScrollingMovesTwentyFourFieldsByTheZoomAndStopsFollowing) {
    const struct {
        int Zoom, Event, dx, dy;
    } Cases[] = {
        {4, AUTOMAP_SCROLL_NORTH, 0, -6}, {8, AUTOMAP_SCROLL_NORTH, 0, -3}, {1, AUTOMAP_SCROLL_SOUTH, 0, 24},
        {2, AUTOMAP_SCROLL_WEST, -12, 0}, {2, AUTOMAP_SCROLL_EAST, 12, 0},
    };
    for (const auto& Case : Cases) {
        // Brings the view back to the player before the next case; without it the steps of the
        // cases would add up and the expected offsets would not hold.
        Window->handleEvent(AUTOMAP_CENTRE);
        EXPECT_TRUE(Window->FollowPlayer);
        Window->Zoom = Case.Zoom;
        Window->handleEvent(Case.Event);
        EXPECT_FALSE(Window->FollowPlayer);
        EXPECT_EQ(Window->ViewX, CENTRE_X + Case.dx);
        EXPECT_EQ(Window->ViewY, CENTRE_Y + Case.dy);
        EXPECT_EQ(Window->ViewZ, CENTRE_Z);
    }
    // A second scroll moves on from where the first stopped.
    Window->handleEvent(AUTOMAP_SCROLL_EAST);
    // The zoom is still 2 from the last case, so the two steps east add up to 12 + 12 = 24 fields.
    EXPECT_EQ(Window->ViewX, CENTRE_X + 24);
}

TEST_F(Automap, FloorButtonsStopAtTheTopAndBottomFloorButStillStopFollowing) {
    // The view still follows the player here, so the first floor button starts from his floor, 0.
    MapCenterZ = 0;
    Window->handleEvent(AUTOMAP_FLOOR_UP);
    EXPECT_EQ(Window->ViewZ, 0);
    EXPECT_FALSE(Window->FollowPlayer);
    Window->handleEvent(AUTOMAP_FLOOR_DOWN);
    EXPECT_EQ(Window->ViewZ, 1);
    // Set directly to reach the lowest floor, 15, without pressing the button for each floor
    // between.
    Window->ViewZ = 15;
    Window->handleEvent(AUTOMAP_FLOOR_DOWN);
    EXPECT_EQ(Window->ViewZ, 15);
}

TEST_F(Automap, ThePlayersNextStepBringsTheViewBackToHim) {
    Window->handleEvent(AUTOMAP_SCROLL_NORTH);
    // A draw compares the player's position with the one known before. This one finds it unchanged
    // and leaves the scrolled view alone; the draw after the step finds a new MapCenterX and
    // follows again.
    draw();
    EXPECT_FALSE(Window->FollowPlayer);  // still where he stood
    MapCenterX += 1;
    const std::vector<TDrawCall> Calls = draw();
    EXPECT_TRUE(Window->FollowPlayer);
    EXPECT_TRUE(rebuilt(Calls));
}

TEST_F(Automap, ThePictureIsRebuiltOnlyWhenSomethingChanged) {
    // A new window has no picture yet, so its first draw builds one.
    EXPECT_TRUE(rebuilt(draw()));
    EXPECT_FALSE(rebuilt(draw()));
    AutomapChanged = true;
    EXPECT_TRUE(rebuilt(draw()));
    // The draw itself clears the flag. If it stayed set, the picture would be rebuilt on each
    // frame.
    EXPECT_FALSE(AutomapChanged);
    // New surfaces have lost their content, so the picture must be built again although nothing on
    // the map changed. One rebuild settles it, as the second draw shows.
    Engine->Lost = true;  // the engine made its surfaces anew
    EXPECT_TRUE(rebuilt(draw()));
    EXPECT_FALSE(rebuilt(draw()));
    // Every frame copies the picture to the screen.
    bool Copied = false;
    for (const TDrawCall& Call : draw()) Copied |= Call.Kind == EDrawCall::COPY && Call.Surface == SCREEN_SURFACE;
    EXPECT_TRUE(Copied);
}

// The middle pixel is 53. At zoom 2 a field is one pixel, so the field 1 east is pixel 54. At zoom
// 4 it is two pixels (54 and 55), at zoom 8 four (55 to 58). At zoom 1 a pixel stands for two
// fields, so the field 10 east is pixel 53 + 5 = 58.
TEST_F(Automap, EachPixelShowsTheColourOfItsFieldAtEachZoom) {
    // A colour of its own for the fields east and south of the player, and for the even field west of him.
    TAutomapBlock& Block = GetAutomapBlock(CENTRE_X / 256, CENTRE_Y / 256, CENTRE_Z);
    // A block stores its colours column by column, x before y. The field (1001, 1000) has the
    // index 233 * 256 + 232 = 59880. The remainder drops the block number, so the coordinates must
    // belong to this block.
    auto Put = [&Block](int x, int y, int Index) { Block.Colors[(x % 256) * 256 + y % 256] = Index; };
    Put(CENTRE_X + 1, CENTRE_Y, 5), Put(CENTRE_X, CENTRE_Y + 2, 30), Put(CENTRE_X - 2, CENTRE_Y, 180), Put(CENTRE_X + 10, CENTRE_Y, 210);
    const struct {
        int Zoom, dx, i, j, Index;  // the picture of the field dx east of the player
    } Cases[] = {
        {2, 0, 54, 60, 0},
        {2, 0, 54, 53, 5},
        {2, 0, 53, 55, 30},
        {2, 0, 51, 53, 180},
        {2, 0, 63, 53, 210},
        {4, 0, 54, 53, 5},
        {4, 0, 55, 53, 5},
        {4, 0, 56, 53, 0},
        {4, 0, 53, 57, 30},
        {8, 0, 55, 53, 5},
        {8, 0, 58, 53, 5},
        {8, 0, 59, 53, 0},
        {1, 0, 52, 53, 180},
        {1, 0, 58, 53, 210},
        // At zoom 1 an odd x shows the even field west of it in the middle.
        {1, 1, 53, 53, 0},
        {1, 1, 52, 53, 180},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Zoom) + ": " + std::to_string(Case.i) + "," + std::to_string(Case.j));
        Window->Zoom = Case.Zoom;
        // The first three numbers are the field in the middle of the picture, the last three the
        // player's. They differ in the cases with dx 1: with 1001 in the middle, pixel 53 shows
        // field 1000 and pixel 52 field 998.
        display()->buildPicture(CENTRE_X + Case.dx, CENTRE_Y, CENTRE_Z, CENTRE_X, CENTRE_Y, CENTRE_Z);
        ASSERT_EQ(Engine->WrittenSurface, AUTOMAP_SURFACE);
        ASSERT_EQ(Engine->Written.size(), static_cast<std::size_t>(SIZE * SIZE * 3));
        // The written picture runs row by row with three bytes a pixel, unlike the block's column
        // order.
        const std::uint8_t* Pixel = &Engine->Written[(Case.j * SIZE + Case.i) * 3];
        const TColor Expected = TColor::fromIndex(Case.Index);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((TColor{Pixel[0], Pixel[1], Pixel[2]}), Expected);
    }
}

TEST_F(Automap, TheCrossIsWhiteOrBlackOnAFieldOfFullBlue) {
    std::vector<TDrawCall> Calls = draw();
    int Points = 0;
    for (const TDrawCall& Call : Calls)
        if (Call.Kind == EDrawCall::POINT) {
            EXPECT_EQ(Call.Color, (TColor{255, 255, 255}));
            EXPECT_TRUE((Call.Target.x == 53 || Call.Target.x == 52 || Call.Target.y == 53 || Call.Target.y == 52));
            ++Points;
        }
    // The count also proves that the loop above had points to check.
    EXPECT_EQ(Points, 24);
    GetAutomapBlock(CENTRE_X / 256, CENTRE_Y / 256, CENTRE_Z).Colors[(CENTRE_X % 256) * 256 + CENTRE_Y % 256] = 5;  // (0, 0, 255)
    // Writing into the block's colours raises no flag. Without this line the picture would not be
    // rebuilt and the loop below would meet no points.
    AutomapChanged = true;
    for (const TDrawCall& Call : draw())
        if (Call.Kind == EDrawCall::POINT) {
            EXPECT_EQ(Call.Color, (TColor{0, 0, 0}));
        }
}

TEST_F(Automap, MarksAreDrawnAtTheirPlaceAndAWildTypeFromAFileShowsTheDefaultIcon) {
    AddAutomapMark(CENTRE_X + 10, CENTRE_Y - 4, CENTRE_Z, "Tower", 3);
    std::vector<TDrawCall> Calls = draw();
    // Zoom 2: one pixel a field, the player in the middle.
    EXPECT_EQ(icon(Calls, 79 + 3), std::make_pair(53 + 10 - 5, 53 - 4 - 5));
    SaveAutomap();

    // A block file of another floor with a mark of type 25.
    InitMap();
    MapCenterX = CENTRE_X, MapCenterY = CENTRE_Y;
    // The file begins with two bytes for each field of the block, here zero. The marks follow:
    // their number, then x, y and type, and at the end the text after its length.
    std::vector<std::uint8_t> Bytes(2 * AUTOMAP_BLOCK_FIELDS, 0);
    auto Quad = [&Bytes](std::uint32_t Value) {
        // Lowest byte first: 1002 = 0x3EA becomes EA 03 00 00.
        for (int Shift = 0; Shift < 32; Shift += 8) Bytes.push_back(static_cast<std::uint8_t>(Value >> Shift));
    };
    Quad(1), Quad(CENTRE_X + 2), Quad(CENTRE_Y + 2), Quad(25);
    Bytes.insert(Bytes.end(), {1, 0, 'x'});
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // draw that has to read it.
    std::ofstream(GetAutomapFileName(CENTRE_X / 256, CENTRE_Y / 256, 6), std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    MapCenterZ = 6;
    Window->RedrawNeeded = true;
    Calls = draw();
    // Type 25 has no icon, so the default skin 88 appears in its place, at 53 + 2 - 5 = 50 both
    // ways.
    EXPECT_EQ(icon(Calls, 88), std::make_pair(53 + 2 - 5, 53 + 2 - 5));
    for (const TDrawCall& Call : Calls)
        EXPECT_FALSE(Call.Kind == EDrawCall::COPY && Call.Surface == AUTOMAP_SURFACE &&
                     Call.SourceX == Skins[79 + 25].x && Call.SourceY == Skins[79 + 25].y);
}

TEST_F(Automap, MarksBlinkWhileTheServersMarkIsNew) {
    AddAutomapMark(CENTRE_X + 1, CENTRE_Y + 1, CENTRE_Z, "New", 0);
    AutomapBlinkDeadline = GetMilliseconds() + 10000;
    // The highlight, skin 99, is shown in phase 1 and left out in phase 0 while the deadline lies
    // ahead.
    Requests->BlinkPhase = 1;
    std::vector<TDrawCall> Calls = draw();
    EXPECT_NE(icon(Calls, 99).first, -99);
    Requests->BlinkPhase = 0;
    Calls = draw();
    EXPECT_TRUE(rebuilt(Calls));  // the phase changed
    EXPECT_EQ(icon(Calls, 99).first, -99);
    // Back to the phase that shows the highlight, so that its absence below can come from the
    // passed deadline alone. The draw then also sets the deadline to 0.
    Requests->BlinkPhase = 1;
    Clock->advanceMilliseconds(10001);
    Calls = draw();
    EXPECT_EQ(icon(Calls, 99).first, -99);  // the highlight is over
    EXPECT_EQ(AutomapBlinkDeadline, 0);
}

TEST_F(Automap, AClickWalksToTheFieldOrToTheMarkUnderThePointer) {
    // Zoom 2 and the player in the middle: the pixel (73, 33) is the field 20 east and 20 north of him.
    display()->handleLeftButtonUp(73, 33, 0);
    EXPECT_EQ(DestX, CENTRE_X + 20);
    EXPECT_EQ(DestY, CENTRE_Y - 20);
    EXPECT_EQ(DestZ, CENTRE_Z);
    // A mark 30 east: a click within five pixels of it walks onto the mark's own field.
    AddAutomapMark(CENTRE_X + 30, CENTRE_Y, CENTRE_Z, "Well", 1);
    // The pointer is 4 pixels right of the mark and 3 above it. Taken as a plain field it would be
    // (1034, 997), but the mark's own field wins.
    display()->handleLeftButtonUp(53 + 30 + 4, 53 - 3, 0);
    EXPECT_EQ(DestX, CENTRE_X + 30);
    EXPECT_EQ(DestY, CENTRE_Y);
    // Zoom 8: four pixels a field.
    Window->Zoom = 8;
    // Divided by four pixels a field, 8 pixels left are 2 fields west and 12 pixels down are 3
    // south. The mark 30 east now lies 120 pixels away and does not catch the click.
    display()->handleLeftButtonUp(53 - 8, 53 + 12, 0);
    EXPECT_EQ(DestX, CENTRE_X - 2);
    EXPECT_EQ(DestY, CENTRE_Y + 3);
}

TEST_F(Automap, ARightClickPostsTheMenuRecordWithTheFieldAndTheMark) {
    AddAutomapMark(CENTRE_X - 10, CENTRE_Y + 10, CENTRE_Z, "Cave", 5);
    AddAutomapMark(CENTRE_X - 10, CENTRE_Y + 10, CENTRE_Z, "Second", 6);  // stored later, found first
    display()->handleRightButtonUp(53 - 10, 53 + 10, 0);
    // Far from the marks, at 53 - 10 = 43 pixels left of the middle. The record then carries the
    // field 43 west and a mark with zero coordinates.
    display()->handleRightButtonUp(10, 10, 0);
    CMessageQueue& Queue = GetControlMessageQueue();
    // Stops the test here if a message is missing, since two are popped below.
    ASSERT_EQ(Queue.size(), 2);
    CMessageQueue::TMessageData Message = Queue.pop();
    EXPECT_EQ(Message.Type, AUTOMAP_CONTEXT_MENU);
    auto* Record = Message.Data1.pointer<TAutomapMenuData>();
    EXPECT_EQ(Record->X, CENTRE_X - 10);
    EXPECT_EQ(Record->Y, CENTRE_Y + 10);
    EXPECT_EQ(Record->Z, CENTRE_Z);
    EXPECT_STREQ(Record->Mark.Text, "Second");
    // The message carries a pointer to its record and whoever pops it frees it. That has to come
    // after the last read of Record and before Message takes the next one.
    Message.freeData();
    Message = Queue.pop();
    Record = Message.Data1.pointer<TAutomapMenuData>();
    EXPECT_EQ(Record->X, CENTRE_X - 43);
    EXPECT_EQ(Record->Mark.x, 0);
    EXPECT_EQ(Record->Mark.y, 0);
    Message.freeData();
}

TEST_F(Automap, AMarksTextIsItsTooltip) {
    AddAutomapMark(CENTRE_X + 5, CENTRE_Y, CENTRE_Z, "Temple", 2);
    // These are window coordinates: the display starts at (9, 5) in the window, so this is its
    // pixel (58, 53), the mark's field at zoom 2.
    Window->handleMouseIdle(9 + 53 + 5, 5 + 53);
    ASSERT_FALSE(Requests->Tooltips.empty());
    EXPECT_EQ(Requests->Tooltips.back(), "Temple");
}

TEST_F(Automap, TheRoseScrollsByItsArmsAndCentresByItsMiddle) {
    CAutomapRose Rose(Window.get());
    const int W = Rose.getWidth(), H = Rose.getHeight(), cx = W / 2, cy = H / 2;
    // A corner belongs to no arm and gives -1. The last case lies equally far right and up from
    // the middle, and there east wins over north.
    const struct {
        int x, y, Direction;
    } Cases[] = {
        {cx, cy, SCROLL_CENTRE},       {cx, 1, SCROLL_NORTH},    {cx, H - 1, SCROLL_SOUTH},
        {1, cy, SCROLL_WEST},          {W - 1, cy, SCROLL_EAST}, {1, 1, -1},
        {cx + 5, cy - 5, SCROLL_EAST},
    };
    for (const auto& Case : Cases) EXPECT_EQ(Rose.getDirectionAt(Case.x, Case.y), Case.Direction);
    Rose.handleLeftButtonUp(cx, 1, 0);
    EXPECT_FALSE(Window->FollowPlayer);
    // One step at zoom 2: 24 / 2 = 12 fields, upwards because y falls to the north.
    EXPECT_EQ(Window->ViewY, CENTRE_Y - 12);
}

TEST_F(Automap, AltKeysReachTheWindowAndLeaveWithIt) {
    EXPECT_TRUE(HandleKeyShortcut(0x90C));  // Alt+Up
    EXPECT_EQ(Window->ViewY, CENTRE_Y - 12);
    Window.reset();
    // The shortcuts end with the window, so the same key is now reported as not handled instead of
    // reaching a destroyed window.
    EXPECT_FALSE(HandleKeyShortcut(0x90C));
}

TEST_F(Automap, TheHelpLensShowsTheAutomapsOwnContext) {
    EXPECT_TRUE(Window->handleHelp(5, 5));
    EXPECT_EQ(Requests->HelpContext, AUTOMAP_HELP_CONTEXT);
    EXPECT_EQ(Requests->HelpRectangle, (TRectangle{0, 0, 176, 117}));
}
