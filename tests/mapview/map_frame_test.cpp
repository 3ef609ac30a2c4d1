/*
 * Checks how a map frame divides a given size between the map, its thin edges and the tiled
 * background, and how drawing figures are gathered per frame. The layout tests call setSize and
 * then read the frame's geometry or, through a small subclass, the drawing list it left behind;
 * nothing is painted. Skins and GUI layout are loaded by the fixture before the first setSize. The
 * last test does without the fixture and works on the global statistics with a recording surface.
 */
#include "mapview/map_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/draw_statistics.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "tests/gui/recording_surface.h"

// Where the expectations' comparisons and printing look for them.
static bool operator==(const TDrawingListEntry& A, const TDrawingListEntry& B) {
    return A.skin == B.skin && A.x == B.x && A.y == B.y && A.width == B.width && A.height == B.height &&
           A.srcx == B.srcx && A.srcy == B.srcy;
}

static void PrintTo(const TDrawingListEntry& E, std::ostream* Stream) {
    *Stream << "{skin " << E.skin << " at " << E.x << "," << E.y << " " << E.width << "x" << E.height << " from "
            << E.srcx << "," << E.srcy << "}";
}

namespace {
// The frame with its drawing list in view.
class CInspectedMapFrame : public CMapFrame {
public:
    std::vector<TDrawingListEntry> pieces() const {
        // The entries are copied, so the result stays as it was when a later setSize changes the
        // list.
        return std::vector<TDrawingListEntry>(DrawingList.get(), DrawingList.get() + DrawingListLength);
    }
};

class TMapFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitSkins();
        InitGUILayout();
    }
    void TearDown() override {
        Preferences.NoStretching = NO_STRETCHING_UNDECIDED;
        Skins.reset();
        NumberOfSkins = 0;
    }
    // Constructed before SetUp runs and so before the skins are loaded; a test calls setSize first
    // and reads the geometry or the pieces after it.
    CInspectedMapFrame Frame;
};

TDrawingListEntry Piece(int Skin, int X, int Y, int Width, int Height, int SourceX, int SourceY) {
    TDrawingListEntry Entry(Skin, X, Y, Width, Height);
    Entry.srcx = SourceX;
    Entry.srcy = SourceY;
    return Entry;
}
}  // namespace

// The map keeps 15:11 at the largest size that fits, centred; NoStretching caps it at 480 x 352 only when it is 1.
TEST_F(TMapFrameTest, FitsTheMapAtFifteenToElevenAndIsOnlyAsHighAsTheMap) {
    // In each row MapHeight is MapWidth * 11 / 15 with the fraction dropped (261 gives 191, 814
    // gives 596), MapX is half of the width left over (500 - 261 = 239 gives 119), and FrameHeight
    // is MapHeight plus 10. The frame can thus end up a pixel higher than asked: 201 for 200.
    struct {
        int NoStretching, Width, Height;
        int MapX, MapWidth, MapHeight, FrameHeight;
    } Cases[] = {
        {NO_STRETCHING_OFF, 500, 200, 119, 261, 191, 201}, {NO_STRETCHING_UNDECIDED, 500, 200, 119, 261, 191, 201},
        {NO_STRETCHING_ON, 500, 200, 119, 261, 191, 201},  {NO_STRETCHING_ON, 490, 361, 5, 480, 352, 362},
        {NO_STRETCHING_ON, 824, 700, 172, 480, 352, 362},  {NO_STRETCHING_UNDECIDED, 824, 700, 5, 814, 596, 606},
        {NO_STRETCHING_OFF, 300, 700, 5, 290, 212, 222},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.NoStretching << ": " << Case.Width << " x " << Case.Height);
        Preferences.NoStretching = Case.NoStretching;
        Frame.setSize(Case.Width, Case.Height);
        EXPECT_EQ(Frame.MapX, Case.MapX);
        EXPECT_EQ(Frame.MapY, 5);
        EXPECT_EQ(Frame.MapWidth, Case.MapWidth);
        EXPECT_EQ(Frame.MapHeight, Case.MapHeight);
        EXPECT_EQ(Frame.MapWindow->getRect(), (TRectangle{Case.MapX, 5, Case.MapWidth, Case.MapHeight}));
        EXPECT_EQ(Frame.getWidth(), Case.Width);
        EXPECT_EQ(Frame.getHeight(), Case.FrameHeight);
    }
    // The minimum is a map of 240 x 176, half of 480 x 352, with five pixels on each side.
    EXPECT_EQ(Frame.getMinimumWidth(), 250);
    EXPECT_EQ(Frame.getMinimumHeight(), 186);
}

// A background piece begins its source at its own position modulo the 96-pixel tile, which keeps
// the pattern unbroken from piece to piece: x 381 gives 93, x 118 gives 22, y 197 gives 5. The
// order of the pieces is compared as well.
TEST_F(TMapFrameTest, DrawsTheEdgesAroundTheMapAndTheBackgroundAsOneTiling) {
    Preferences.NoStretching = NO_STRETCHING_OFF;
    Frame.setSize(500, 200);
    // Map 261 x 191 at (119, 5); the edges are one pixel thick, the background tile 96 x 96.
    EXPECT_EQ(Frame.pieces(), (std::vector<TDrawingListEntry>{
                                  Piece(10, 118, 4, 263, 1, 0, 0),
                                  Piece(12, 118, 5, 1, 192, 0, 0),
                                  Piece(11, 380, 5, 1, 192, 0, 0),
                                  Piece(9, 119, 196, 261, 1, 0, 0),
                                  Piece(7, 0, 0, 500, 4, 0, 0),
                                  Piece(7, 0, 4, 118, 197, 0, 4),
                                  Piece(7, 381, 4, 119, 197, 93, 4),
                                  Piece(7, 118, 197, 263, 4, 22, 5),
                              }));
}

// Whatever the size, the pieces and the map window cover the frame exactly once.
TEST_F(TMapFrameTest, PiecesAndMapCoverTheFrameOnce) {
    struct {
        int Width, Height;
    } Sizes[] = {{250, 186}, {500, 200}, {801, 603}, {1200, 300}};
    for (const auto& Size : Sizes) {
        SCOPED_TRACE(testing::Message() << Size.Width << " x " << Size.Height);
        Frame.setSize(Size.Width, Size.Height);
        const int W = Frame.getWidth(), H = Frame.getHeight();
        // One counter per pixel of the frame as it came out, not as it was asked for, since
        // setSize may change the height. A gap leaves a 0 and an overlap a 2, so all W * H
        // counters must be 1.
        std::vector<int> Covered(W * H, 0);
        auto Cover = [&](int X, int Y, int Width, int Height) {
            for (int y = Y; y < Y + Height; ++y)
                for (int x = X; x < X + Width; ++x)
                    if (x >= 0 && x < W && y >= 0 && y < H) ++Covered[y * W + x];
        };
        for (const TDrawingListEntry& Entry : Frame.pieces()) Cover(Entry.x, Entry.y, Entry.width, Entry.height);
        Cover(Frame.MapX, Frame.MapY, Frame.MapWidth, Frame.MapHeight);
        EXPECT_EQ(std::count(Covered.begin(), Covered.end(), 1), W * H);
    }
}

// Each map frame adds the objects it drew and the engine's frame rate at its end.
TEST(TMapFrameStatistics, EachFrameAddsItsObjectsAndTheFrameRate) {
    CRecordingSurface& Engine = InstallRecordingSurface();
    ResetDrawStatistics();
    // The frame rate is read from the surface when the statistics are added, so it is set before
    // each call. The means are (120 + 80) / 2 = 100 and (48 + 52) / 2 = 50.
    Engine.FramesPerSecond = 48;
    AddMapFrameStatistics(120);
    Engine.FramesPerSecond = 52;
    AddMapFrameStatistics(80);
    const TPerformanceStatistics& Objects = DrawStatistics[OBJECTS_DRAWN_STATISTICS];
    const TPerformanceStatistics& Rate = DrawStatistics[FRAME_RATE_STATISTICS];
    EXPECT_EQ(Objects.Count, 2u);
    EXPECT_EQ(Objects.Min, 80);
    EXPECT_EQ(Objects.Max, 120);
    EXPECT_EQ(Objects.Mean, 100);
    EXPECT_EQ(Rate.Count, 2u);
    EXPECT_EQ(Rate.Min, 48);
    EXPECT_EQ(Rate.Max, 52);
    EXPECT_EQ(Rate.Mean, 50);
    ResetDrawStatistics();
    SurfaceExitInstance();
}
