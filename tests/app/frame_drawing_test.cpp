// One frame's drawing over a recording engine with the forge's interface sheet and fixed font metrics: the
// frame-rate and latency overlay, the drawn pointer and the tooltip box.
#include "app/frame_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/preferences.h"
#include "app/tooltip.h"
#include "graphics/font.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/connection_state.h"
#include "net/keep_alive.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/skin_scene.h"

namespace {
constexpr int AREA_WIDTH = 800;
constexpr int AREA_HEIGHT = 600;
// The tooltip's margin on each side of its text, and also the gap between two of its lines.
constexpr int PADDING = 4;

// Measures a bare frame once in SetUp, then shows each test only the calls its own settings add.
// This rests on the bare frame's calls coming first and keeping their number from frame to frame.
class FrameDrawing : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
        // The fixed metrics go over the fonts just set up, so that widths from FixedTextWidth
        // match what is drawn.
        ApplyFixedFontMetrics();
        InitGUILayout();
        Preferences = TPreferences();
        SetTooltipText(nullptr);
        SetTooltipArea(AREA_WIDTH, AREA_HEIGHT);
        SetDefaultCursorKind(CURSOR_ARROW);
        // A pointer outside the window is not drawn, which keeps it out of the bare frame counted
        // below.
        HandleMouseMove(-1, -1);
        ComposeFrame();
        PlainCalls = static_cast<std::ptrdiff_t>(takeCalls().size());
    }
    void TearDown() override {
        // The overlay can only be toggled, so its state is asked first; a blind call would switch
        // it on for the next test.
        if (IsFrameRateOverlayShown()) ToggleFrameRateOverlay();
        SetTooltipText(nullptr);
        SetConnectionState(OFFLINE);
        Latency = 0;
        Preferences = TPreferences();
        curEngine = ENGINE_DIRECTX5;
        ExitFonts();
        SkinScene::TearDown();
    }

    // The calls of a frame beyond those of the bare frame: the overlay, the tooltip and the pointer.
    std::vector<TDrawCall> extraCalls() {
        ComposeFrame();
        std::vector<TDrawCall> Calls = takeCalls();
        // Needs a frame with at least PlainCalls calls, as nothing here checks the length.
        Calls.erase(Calls.begin(), Calls.begin() + PlainCalls);
        return Calls;
    }

    std::ptrdiff_t PlainCalls = -1;

    // Compares only the corner the copy starts from in the sheet, not its size, so a copy clipped
    // at its left or top is not recognised.
    static bool IsSkinCopy(const TDrawCall& Call, int Skin) {
        return Call.Kind == EDrawCall::COPY && Call.Picture == INTERFACE_PICTURE && Call.SourceX == Skins[Skin].x &&
               Call.SourceY == Skins[Skin].y;
    }
};
}  // namespace

// The rate is rounded to two decimals, 49.996 to 50.00, and an engine number outside 0 to 2 gets
// the tag "<?>". The last case is cut at 24 characters: four for the tag with its space and twenty
// digits, with no room left for the unit.
TEST(FrameRateText, TagsTheEngineAndBoundsTheLine) {
    struct {
        int Engine;
        double Rate;
        const char* Expected;
    } Cases[] = {{2, 60.0, "DX9 60.00 fps"},
                 {0, 49.996, "DX5 50.00 fps"},
                 {1, 7.5, "OGL 7.50 fps"},
                 {3, 1.0, "<?> 1.00 fps"},
                 {-1, 1e30, "<?> 10000000000000000198"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        // One character more than the longest text, for the closing zero.
        char Line[OVERLAY_TEXT_LENGTH + 1];
        FormatFrameRateText(Line, Case.Engine, Case.Rate);
        EXPECT_STREQ(Line, Case.Expected);
    }
}

TEST(LatencySkin, ChangesAt200And500Milliseconds) {
    // Each limit is tried from both sides: 199 and 200, 499 and 500. A negative latency gets the
    // same skin as a bad one.
    const std::pair<int, int> Cases[] = {{0, 408}, {199, 408}, {200, 409}, {499, 409}, {500, 410}, {-1, 410}};
    for (const auto& [Latency, Skin] : Cases) {
        SCOPED_TRACE(Latency);
        EXPECT_EQ(GetLatencySkin(Latency), Skin);
    }
}

TEST_F(FrameDrawing, OverlayAtTheTitleIsTextAtX4WithoutIconAndInTheGameFollowsTheIcon) {
    // With the desktop's pointer in use no pointer is drawn, so the first extra call belongs to
    // the overlay.
    Preferences.WindowsMousepointer = true;
    ToggleFrameRateOverlay();
    // Text and icon are each centred in a line as high as the taller of the two, which starts 4
    // below the window's top. A font 12 high beside an icon 16 high would start at (16 - 12) / 2 +
    // 4 = 6.
    const int LineHeight = std::max(FIXED_FONT_HEIGHT, Skins[LATENCY_GOOD_SKIN].height);
    const int TextY = (LineHeight - FIXED_FONT_HEIGHT) / 2 + 4;

    std::vector<TDrawCall> Calls = extraCalls();
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.front().Target.x, 4);
    EXPECT_EQ(Calls.front().Target.y, TextY);
    for (int Skin : {LATENCY_GOOD_SKIN, LATENCY_MEDIUM_SKIN, LATENCY_BAD_SKIN})
        EXPECT_TRUE(
            std::none_of(Calls.begin(), Calls.end(), [&](const TDrawCall& Call) { return IsSkinCopy(Call, Skin); }));
    EXPECT_EQ(GetLatencyIconRectangle(), TRectangle());

    SetConnectionState(GAME_RUNNING);
    for (const auto& [Milliseconds, Skin] : {std::pair{200, LATENCY_MEDIUM_SKIN}, std::pair{500, LATENCY_BAD_SKIN}}) {
        SCOPED_TRACE(Milliseconds);
        Latency = Milliseconds;
        Calls = extraCalls();
        ASSERT_FALSE(Calls.empty());
        const TSkin& Icon = Skins[Skin];
        // The good icon's height places all the icons, so the icon does not jump when the latency
        // moves into another range; the rectangle reported below still has the size of the icon
        // shown.
        const int IconY = (LineHeight - Skins[LATENCY_GOOD_SKIN].height) / 2 + 4;
        EXPECT_TRUE(IsSkinCopy(Calls.front(), Skin));
        EXPECT_EQ(Calls.front().Target.x, 4);
        EXPECT_EQ(Calls.front().Target.y, IconY);
        EXPECT_EQ(GetLatencyIconRectangle(), (TRectangle{4, IconY, Icon.width, Icon.height}));
        // Glyphs come from another picture than the icon, so the first call outside the interface
        // sheet is where the text begins.
        const auto Text = std::find_if(Calls.begin(), Calls.end(),
                                       [&](const TDrawCall& Call) { return Call.Picture != INTERFACE_PICTURE; });
        ASSERT_NE(Text, Calls.end());
        // The icon's left edge at 4, its width and a gap of 5.
        EXPECT_EQ(Text->Target.x, Icon.width + 9);
    }
}

TEST_F(FrameDrawing, PointerIsDrawnAtItsHotSpotOnlyInsideTheWindow) {
    Preferences.WindowsMousepointer = false;
    // The expected corner is the pointer's position less the hot spot: none for the arrow, 4, 9
    // for the resize pointer, so 100, 50 gives 96, 41. An expected x of -1 means that only the
    // drawing itself is checked.
    struct {
        int Kind;
        int x, y;
        bool Drawn;
        int ExpectedX, ExpectedY;
    } Cases[] = {
        {CURSOR_ARROW, 100, 50, true, 100, 50},
        {CURSOR_RESIZE_NORTH_SOUTH, 100, 50, true, 96, 41},
        {CURSOR_RESIZE_NORTH_SOUTH, 2, 3, true, -1, -1},  // clipped at the window's corner
        {CURSOR_ARROW, -1, 10, false, 0, 0},
        {CURSOR_ARROW, 10, -5, false, 0, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.x) + "," + std::to_string(Case.y));
        HandleMouseMove(Case.x, Case.y);
        SetDefaultCursorKind(Case.Kind);  // as the component under the pointer asks while it handles the move
        const std::vector<TDrawCall> Calls = extraCalls();
        ASSERT_EQ(!Calls.empty(), Case.Drawn);
        if (!Case.Drawn) continue;
        EXPECT_EQ(Calls.front().Picture, INTERFACE_PICTURE);
        // At 2, 3 the corner would lie at -2, -6, outside the window; the clipped copy then starts
        // elsewhere in the sheet, and IsSkinCopy would not match it.
        if (Case.ExpectedX < 0) continue;
        EXPECT_TRUE(IsSkinCopy(Calls.front(), Case.Kind));
        EXPECT_EQ(Calls.front().Target.x, Case.ExpectedX);
        EXPECT_EQ(Calls.front().Target.y, Case.ExpectedY);
    }
    // The desktop's pointer leaves nothing to draw.
    Preferences.WindowsMousepointer = true;
    // The last case left the pointer outside; it is moved back in so that only the preference can
    // be what keeps it from being drawn.
    HandleMouseMove(100, 50);
    EXPECT_TRUE(extraCalls().empty());
}

TEST_F(FrameDrawing, TooltipBoxSitsAboveRightOfTheAnchorInsideTheWindow) {
    const int LineHeight = FIXED_FONT_HEIGHT;
    // A box starts at the anchor's x and ends at its y. The first would begin above the window and
    // is held at 0; in the second the closing line break counts as an empty second line; the third
    // is moved left until its right edge is at 799, one short of the window's width.
    struct {
        const char* Text;
        int x, y;
        int Lines;
        TRectangle Box;
    } Cases[] = {
        {"a\nb", 50, 5, 2, {50, 0, FixedTextWidth(1) + 2 * PADDING, 2 * LineHeight + 3 * PADDING}},
        {"ab\n",
         50,
         300,
         2,
         {50, 300 - (2 * LineHeight + 3 * PADDING), FixedTextWidth(2) + 2 * PADDING, 2 * LineHeight + 3 * PADDING}},
        {"abc",
         AREA_WIDTH - 1,
         300,
         1,
         {AREA_WIDTH - (FixedTextWidth(3) + 2 * PADDING) - 1, 300 - (LineHeight + 2 * PADDING),
          FixedTextWidth(3) + 2 * PADDING, LineHeight + 2 * PADDING}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // The pointer's position is the anchor, so it has to be set before the frame is composed.
        HandleMouseMove(Case.x, Case.y);
        SetTooltipText(Case.Text);  // the pointer drawn after it leaves the box's calls first
        ASSERT_EQ(static_cast<int>(GetTooltipLines().size()), Case.Lines);
        const std::vector<TDrawCall> Calls = extraCalls();
        ASSERT_GE(Calls.size(), 2u);
        // The order matters: the background first, the frame over it and the text last, or the
        // fill would cover them.
        EXPECT_EQ(Calls[0].Kind, EDrawCall::FILL);
        EXPECT_EQ(Calls[0].Target, Case.Box);
        EXPECT_EQ(Calls[0].Color, SkinProperties.Tooltip.Background);
        EXPECT_EQ(Calls[1].Kind, EDrawCall::FRAME);
        EXPECT_EQ(Calls[1].Target, Case.Box);
        // The first line's first glyph sits inside the padding.
        ASSERT_GE(Calls.size(), 3u);
        EXPECT_EQ(Calls[2].Target.x, Case.Box.x + PADDING);
        EXPECT_EQ(Calls[2].Target.y, Case.Box.y + PADDING);
    }
    SetTooltipText(nullptr);
    EXPECT_TRUE(extraCalls().empty());
}
