/*
 * Checks where speech and screen boxes are placed over the map image, and where drawing then
 * prints their lines. The tests add boxes to a global list, run the window's layout, directly or
 * through drawing, and read the boxes back by number, counted from 1 in the order added. Expected
 * values are window pixels, worked out from a 480 x 352 image of 15 x 11 fields of 32 pixels, with
 * the player in column 7, row 5, counted from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "appstate/preferences.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk_mode.h"
#include "graphics/font.h"
#include "graphics/text_style.h"
#include "tests/gui/fixed_font.h"
#include "tests/mapview/talk_scene.h"
#include "tests/support/support.h"
#include "world/creature.h"

namespace {
// x, top, alignment, pinned flags
std::vector<int> PlacementOf(int Talkbox) {
    int X = 0, Top = 0, Alignment = 0, Pinned = 0;
    // X is the box's left edge, right edge or centre, as the alignment says. Pinned is 1 for a box
    // held sideways, 2 for one held upright and 3 for both.
    GetTalkboxPlacement(Talkbox, X, Top, Alignment, Pinned);
    return {X, Top, Alignment, Pinned};
}

int LineHeight() { return GetFontLineHeight(2); }

// "Alice says:" over "hi": 11 glyphs wide, two lines high.
const int SAY_WIDTH = FixedTextWidth(11);

struct TalkboxLayout : TalkScene {
    void say(const char* Speaker, int dx, int dy, const char* Text = "hi") {
        SetTalkbox(TALK_SAY, Speaker, CENTER_X + dx, CENTER_Y + dy, CENTER_Z, Text);
    }
    void resize(int NoStretching, int Width, int Height) {
        Preferences.NoStretching = NoStretching;
        Window->setSize(Width, Height);
    }
};
}  // namespace

TEST_F(TalkboxLayout, ASpeechBoxSitsCentredOnTopOfItsSpeakersField) {
    // The field east of the player is column 8: its left edge is 8 * 32 = 256, its top 5 * 32 =
    // 160. Unstretched, a smaller window cuts the image evenly on both sides, by (480 - 400) / 2 =
    // 40 and (352 - 300) / 2 = 26. At 240 x 176 the whole image is scaled by half, so the centre
    // is 136 and the top 80.
    struct {
        int NoStretching, Width, Height;
        int FieldCentreX, FieldTop;  // in the window, of the field east of the player
    } Cases[] = {
        {NO_STRETCHING_ON, 480, 352, 256 + 16, 160},
        {NO_STRETCHING_ON, 400, 300, 256 + 16 - 40, 160 - 26},
        {NO_STRETCHING_OFF, 240, 176, 8 * 16 + 8, 5 * 16},
        {NO_STRETCHING_UNDECIDED, 240, 176, 8 * 16 + 8, 5 * 16},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.NoStretching << " " << Case.Width << "x" << Case.Height);
        ClearTalkboxes();
        resize(Case.NoStretching, Case.Width, Case.Height);
        say("Alice", 1, 0);
        Window->layoutTalkboxes();
        EXPECT_EQ(PlacementOf(1),
                  (std::vector<int>{Case.FieldCentreX, Case.FieldTop - 2 * LineHeight(), CENTER_ALIGN, 0}));
    }
}

TEST_F(TalkboxLayout, ABoxAtASideEdgeIsPinnedThere) {
    // Columns 0 and 14 have their centres at 16 and 464, 16 pixels from the edge, while half of 11
    // glyphs is more than 32: a centred box would stick out of the image.
    struct {
        int dx;
        std::vector<int> Placement;
    } Cases[] = {
        {-7, {1, 160 - 2 * LineHeight(), LEFT_ALIGN, 1}},    // centred at Wi/2 + 1
        {7, {480, 160 - 2 * LineHeight(), RIGHT_ALIGN, 1}},  // centred at W - Wi/2
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.dx);
        ClearTalkboxes();
        say("Alice", Case.dx, 0);
        Window->layoutTalkboxes();
        EXPECT_EQ(PlacementOf(1), Case.Placement);
    }
}

TEST_F(TalkboxLayout, TwoEqualBoxesOverOneFieldMoveApartByHalfTheirWidth) {
    // Both names have five letters, so the boxes are equally wide.
    say("Alice", 1, 0);
    say("Brian", 1, 0);
    Window->layoutTalkboxes();
    const int Top = 160 - 2 * LineHeight();
    // Each has moved SAY_WIDTH / 2 from the field's centre, the first to the left, so both edges meet there.
    EXPECT_EQ(PlacementOf(1), (std::vector<int>{272, Top, RIGHT_ALIGN, 0}));
    EXPECT_EQ(PlacementOf(2), (std::vector<int>{272, Top, LEFT_ALIGN, 0}));
}

TEST_F(TalkboxLayout, ScreenBoxesStandAboutTheMiddle) {
    SetTalkbox(TALK_PRIVATE_MESSAGE, "Bob", 0, 0, 0, "psst");
    SetInfoTalkbox(TALK_INFO_MESSAGE, "Server save");
    SetTalkbox(TALK_GAMEMASTER_BROADCAST, "GM", 0, 0, 0, "Hello all");
    Window->layoutTalkboxes();
    // The halves below are subtracted one by one because integer division drops the remainder: for
    // a height of 13, 13 / 2 + 13 / 2 is 12, and subtracting L at once would put the expected top
    // one pixel off.
    const int L = LineHeight();
    EXPECT_EQ(PlacementOf(1), (std::vector<int>{240, 352 / 4 - L, CENTER_ALIGN, 3}));
    // The info message ends 5 pixels above the middle, the broadcast starts 5 pixels below it.
    EXPECT_EQ(PlacementOf(2), (std::vector<int>{240, 176 - 5 - L / 2 - L / 2, CENTER_ALIGN, 3}));
    EXPECT_EQ(PlacementOf(3), (std::vector<int>{240, 176 + 5, CENTER_ALIGN, 3}));
}

TEST_F(TalkboxLayout, TheStatusMessageRaisesTheLowestBoxBottom) {
    for (const bool Status : {false, true}) {
        SCOPED_TRACE(Status);
        SetStatusMessage(Status ? "You are hungry." : nullptr);
        ClearTalkboxes();
        // Row 5 + 7 = 12 starts at 384, so a box on top of it would end below the image. It is
        // pinned upright instead, ending at 352 without a status message and, with glyphs 10 high,
        // at 332 with one.
        say("Alice", 1, 7);  // below the image, on a row that shows while the player walks
        Window->layoutTalkboxes();
        const int Bottom = 352 - (Status ? FIXED_FONT_HEIGHT + 10 : 0);
        EXPECT_EQ(PlacementOf(1), (std::vector<int>{272, Bottom - 2 * LineHeight(), CENTER_ALIGN, 2}));
    }
}

TEST_F(TalkboxLayout, AScreenBoxOfAMapOnlyModeFails) {
    // An x of 0 makes this a screen box although y and z are set. The failure is expected from the
    // layout, not from adding the box.
    SetTalkbox(TALK_SAY, "Alice", 0, 5, 7, "hi");
    EXPECT_FAILS_WITH(Window->layoutTalkboxes(), "unknown talk box mode");
}

TEST_F(TalkboxLayout, BoxesFollowTheWalkUnlessPinned) {
    struct {
        int NoStretching, Width, Height;
        int ShiftX, ShiftY;  // of a walk offset of (10, 4)
    } Cases[] = {
        {NO_STRETCHING_ON, 480, 352, 10, 4},
        {NO_STRETCHING_OFF, 240, 176, 5, 2},
    };
    constexpr int WX = 100, WY = 50;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.NoStretching);
        ClearTalkboxes();
        resize(Case.NoStretching, Case.Width, Case.Height);
        say("Alice", 1, 0);
        say("Brian", -7, 0, "yo");  // pinned at the left edge
        Player->WalkOffsetX = 10;
        Player->WalkOffsetY = 4;
        // With the flag set, drawing does the layout itself and then clears the flag.
        TalkboxLayoutDirty = true;
        takePrintedLines();
        Window->drawTalkAndTexts(SCREEN_SURFACE, WX, WY);
        EXPECT_FALSE(TalkboxLayoutDirty);

        const std::vector<int> Middle = PlacementOf(1), Edge = PlacementOf(2);
        ASSERT_EQ(Middle[3], 0);
        ASSERT_EQ(Edge[3], 1);
        const TRect Clip{WX, WY, Case.Width, Case.Height};
        // Both boxes have the same top, but as they are drawn one after the other their rows
        // alternate in y, so takePrintedLines keeps all four apart.
        const std::vector<TPrintedLine> Lines = takePrintedLines();
        ASSERT_EQ(Lines.size(), 4u);
        // The placement leaves out the walk offset; drawing subtracts it, scaled like the image.
        const int MiddleX = WX + Middle[0] - Case.ShiftX, MiddleY = WY + Middle[1] - Case.ShiftY;
        EXPECT_EQ((std::vector<int>{Lines[0].X, Lines[0].Y}), (std::vector<int>{MiddleX - SAY_WIDTH / 2, MiddleY}));
        EXPECT_EQ((std::vector<int>{Lines[1].X, Lines[1].Y}),
                  (std::vector<int>{MiddleX - FixedTextWidth(2) / 2, MiddleY + LineHeight()}));
        // Pinned sideways only: x stays at 1 while y still moves with the walk.
        EXPECT_EQ((std::vector<int>{Lines[2].X, Lines[2].Y}), (std::vector<int>{WX + 1, WY + Edge[1] - Case.ShiftY}));
        EXPECT_EQ(Lines[3].Y, WY + Edge[1] - Case.ShiftY + LineHeight());
        for (const TPrintedLine& Line : Lines) EXPECT_EQ(Line.Clip, Clip);
    }
}

TEST_F(TalkboxLayout, BubblesOfDifferentSizesOverOneFieldEndApart) {
    // The ink of a box: its left and right edge, its top and the bottom of its last line's glyphs.
    const auto Extent = [](int Talkbox) {
        const std::vector<int> P = PlacementOf(Talkbox);
        int Width = 0;
        for (int Line = 0; Line < GetTalkboxLineCount(Talkbox); ++Line)
            Width = std::max(Width, GetTextWidth(2, GetTalkboxLine(Talkbox, Line), WHOLE_TEXT, false));
        const int Left = P[2] == LEFT_ALIGN ? P[0] : P[2] == RIGHT_ALIGN ? P[0] - Width : P[0] - Width / 2;
        const int Lines = GetTalkboxLineCount(Talkbox);
        // The last line counts with its glyph height, not the line height, so the gap beneath it
        // is no part of the ink.
        return std::vector<int>{Left, Left + Width, P[1], P[1] + (Lines - 1) * LineHeight() + GetFontHeight(2)};
    };
    const struct {
        const char* Name;
        int FirstMode, SecondMode;
        const char *FirstText, *SecondText;
    } Cases[] = {
        {"a whisper, then a yell", TALK_WHISPER, TALK_YELL, "hi", "hi"},
        {"a short say, then a long yell", TALK_SAY, TALK_YELL, "hi", "everybody come over here"},
        {"a long say, then a whisper of two lines", TALK_SAY, TALK_WHISPER, "everybody come over here",
         "first line\nsecond line"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ClearTalkboxes();
        SetTalkbox(Case.FirstMode, "Aldric", CENTER_X + 1, CENTER_Y, CENTER_Z, Case.FirstText);
        SetTalkbox(Case.SecondMode, "Aldric", CENTER_X + 1, CENTER_Y, CENTER_Z, Case.SecondText);
        ASSERT_EQ(GetNumberOfTalkboxes(), 2);
        Window->layoutTalkboxes();
        const std::vector<int> A = Extent(1), B = Extent(2);
        // A gap on one axis is enough, and touching edges count as apart: 200..272 beside 272..340
        // passes.
        const bool ApartSideways = A[1] <= B[0] || B[1] <= A[0];
        const bool ApartUpright = A[3] <= B[2] || B[3] <= A[2];
        EXPECT_TRUE(ApartSideways || ApartUpright) << A[0] << ".." << A[1] << " x " << A[2] << ".." << A[3] << " and "
                                                   << B[0] << ".." << B[1] << " x " << B[2] << ".." << B[3];
    }
}
