/*
 * Checks how text elements measure, shorten, wrap and draw their lines, and how a label treats
 * mouse input. Two fixtures divide the work: TextMeasures runs on fixed glyph metrics, so expected
 * widths follow from character counts, while TextDrawing uses real fonts and inspects recorded
 * glyph copies. Tooltips are read from the requests that the test hooks collect. Drawing tests
 * must draw first and fetch the calls afterwards, since fetching takes them out of the record.
 */
#include "gui/text_rectangle.h"

#include <cstring>

#include "graphics/font.h"
#include "gui/button.h"
#include "gui/composite.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/wrapping_text.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/gui_test_hooks.h"
#include "tests/gui/skin_scene.h"

namespace {

const TTextStyle RECTANGLE_STYLE{4, {224, 224, 224}, LEFT_ALIGN};

std::vector<std::string> LinesOf(const CGUITextRectangle& Text) {
    std::vector<std::string> Lines;
    for (int i = 0; i < Text.getNumberOfLines(); ++i) Lines.push_back(Text.getLine(i));
    return Lines;
}

}  // namespace

class TextMeasures : public ::testing::Test {
protected:
    void SetUp() override {
        InstallFixedFontMetrics();
        Requests = &InstallTestGuiHooks();
    }
    void TearDown() override { ExitFonts(); }

    const int LineHeight = GetFontLineHeight(RECTANGLE_STYLE.FontNumber);
    TGuiRequests* Requests = nullptr;
};

// A final line break adds an empty line to a plain rectangle but not to a wrapping one: "abc\n"
// gives two lines against one, and the empty text one against none. Empty lines between others
// count in both.
TEST_F(TextMeasures, TextRectanglesSizeToTheirLinesAndWrappingOnesDropTheLastEmptyLine) {
    struct {
        const char* Text;
        std::vector<std::string> Lines;
        int Width;
        int WrappedLines;
    } Cases[] = {
        {"abc", {"abc"}, FixedTextWidth(3), 1},
        {"abc\n", {"abc", ""}, FixedTextWidth(3), 1},
        {"", {""}, 0, 0},
        {"a\n\nabcd", {"a", "", "abcd"}, FixedTextWidth(4), 3},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        const CGUITextRectangle Text(RECTANGLE_STYLE, Case.Text, 3, 4);
        EXPECT_EQ(LinesOf(Text), Case.Lines);
        // The widest line sets the width and the number of lines the height: "a\n\nabcd" is four
        // characters wide and three lines high.
        EXPECT_EQ(Text.getRect(), (TRectangle{3, 4, Case.Width, int(Case.Lines.size()) * LineHeight}));
        EXPECT_FALSE(Text.isAbbreviated());
        // The limits of 200 are upper bounds; the rectangle still shrinks to the text.
        const CGUIWrappingTextRectangle Wrapped(Case.Text, RECTANGLE_STYLE, 200, 200);
        EXPECT_EQ(int(Wrapped.getLines().size()), Case.WrappedLines);
        EXPECT_EQ(Wrapped.getRect(), (TRectangle{0, 0, Case.Width, Case.WrappedLines * LineHeight}));
    }
}

TEST_F(TextMeasures, ShortenedLinesEndInDotsAndTheWholeTextBecomesTheTooltip) {
    CGUITextRectangle Text(RECTANGLE_STYLE, "abcdefgh\nabcde", true, 0, 0, FixedTextWidth(5), 30);
    // Five characters fit, so the eight of the first line become two letters and three dots, while
    // the second line fits exactly.
    EXPECT_EQ(LinesOf(Text), (std::vector<std::string>{"ab...", "abcde"}));
    EXPECT_TRUE(Text.isAbbreviated());
    EXPECT_EQ(Text.getRect(), (TRectangle{0, 0, FixedTextWidth(5), 30}));
    Text.handleMouseIdle(1, 1);
    // A fixed tooltip wins over the whole text, even while the text is shortened.
    Text.Tooltip = "Fixed";
    Text.handleMouseIdle(1, 1);
    EXPECT_EQ(Requests->Tooltips, (std::vector<std::string>{"abcdefgh\nabcde", "Fixed"}));

    // A text that fits shows no tooltip of its own; a fixed one still shows.
    Text.setText("abc", true);
    EXPECT_FALSE(Text.isAbbreviated());
    // The fixed tooltip has to go first, or the next idle call would add a third request.
    Text.Tooltip.clear();
    Text.handleMouseIdle(1, 1);
    EXPECT_EQ(Requests->Tooltips.size(), 2u);
    // The width given at construction outlasts the shorter text: five characters, not three.
    EXPECT_EQ(Text.getRect().width, FixedTextWidth(5));
}

// A label narrower than one glyph shortens every line to nothing but dots, each within its own line.
TEST_F(TextMeasures, ShorteningBelowThreeCharactersStaysInsideTheLine) {
    CGUITextRectangle Text(RECTANGLE_STYLE, "abcd\nxy\n\nq", true, 0, 0, 1, 30);
    // A line gets three dots at most and no more than it had characters: four give three, two give
    // two, and an empty line stays empty.
    EXPECT_EQ(LinesOf(Text), (std::vector<std::string>{"...", "..", "", "."}));
}

TEST_F(TextMeasures, WrapTextLinesCutsAtTheLastBlankThatFitsOrInsideAWord) {
    struct {
        std::vector<std::string> Lines;
        int MaximumWidth;
        std::vector<std::string> Wrapped;
    } Cases[] = {
        // "hello wo" fits: the blank at 5 is the cut and goes.
        {{"hello world", "x"}, FixedTextWidth(8) + 2, {"hello", "world", "x"}},
        {{"abcdefghij"}, FixedTextWidth(4) + 2, {"abcd", "efgh", "ij"}},
        // Only blanks overflow: an empty line is left behind.
        {{"ab      "}, FixedTextWidth(3) + 2, {"ab", ""}},
        // Not even the first character fits.
        {{"abc"}, FIXED_GLYPH_WIDTH, {"abc"}},
        // A blank at the very start is never the cut; blanks before the cut stay.
        {{" abcdefgh"}, FixedTextWidth(4) + 2, {" abc", "defg", "h"}},
        {{"ab  cd ef"}, FixedTextWidth(6) + 2, {"ab ", "cd ef"}},
    };
    // The reference is not const because wrapping replaces the lines in place.
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Lines.front());
        WrapTextLines(Case.Lines, 4, Case.MaximumWidth);
        EXPECT_EQ(Case.Lines, Case.Wrapped);
    }
}

TEST_F(TextMeasures, AWrappingTextTakesAtMostItsLargestSize) {
    const CGUIWrappingTextRectangle Text("abcdefghijklmnopqrstuvwxyz", RECTANGLE_STYLE, FixedTextWidth(4) + 2, 2 * LineHeight);
    // 26 letters at four to a line make six full lines and one of two letters.
    EXPECT_EQ(Text.getLines().size(), 7u);
    // Only the rectangle stops at two lines; all seven stay stored.
    EXPECT_EQ(Text.getRect(), (TRectangle{0, 0, FixedTextWidth(4), 2 * LineHeight}));
}

TEST_F(TextMeasures, MissingTextsAndTooSmallLimitsAreRefused) {
    EXPECT_FAILS_WITH(CGUITextRectangle(RECTANGLE_STYLE, nullptr), "_Text!=NULL");
    EXPECT_FAILS_WITH(CGUITextRectangle(RECTANGLE_STYLE, nullptr, true, 0, 0, 10, 10), "_Text!=NULL");
    CGUITextRectangle Text(RECTANGLE_STYLE, "abc");
    EXPECT_FAILS_WITH(Text.setText(nullptr, false), "_Text!=NULL");
    // The refused call left the old text in place.
    EXPECT_EQ(LinesOf(Text), (std::vector<std::string>{"abc"}));
    EXPECT_FAILS_WITH(CGUIWrappingTextRectangle(nullptr, RECTANGLE_STYLE, 20, 20), "Text != NULL");
    EXPECT_FAILS_WITH(CGUIWrappingTextRectangle("a", RECTANGLE_STYLE, 19, 20),
                      "(MaximumWidth = 19), reason:\nMaximumWidth >= 20");
    // A width of exactly 20 passes, so the height check is the one that fails.
    EXPECT_FAILS_WITH(CGUIWrappingTextRectangle("a", RECTANGLE_STYLE, 20, 0), "MaximumHeight >= 20");
}

// Drawn with the real fonts behind the recording engine: every glyph is a copy from its font's picture.
class TextDrawing : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
    }
    // The copies of glyphs, in order.
    std::vector<TDrawCall> glyphs() {
        std::vector<TDrawCall> Glyphs;
        for (const TDrawCall& Call : takeCalls())
            if (Call.Kind == EDrawCall::COPY && Call.Picture != INTERFACE_PICTURE) Glyphs.push_back(Call);
        return Glyphs;
    }
};

TEST_F(TextDrawing, OneLineIsCentredVerticallySeveralStartAtTheTopAllClippedToTheElement) {
    const TTextStyle Centred{4, {224, 224, 224}, CENTER_ALIGN};
    const int FontHeight = GetFontHeight(4);
    const int LineHeight = GetFontLineHeight(4);
    CGUITextRectangle One(Centred, "Ab", false, 0, 0, 100, 40);
    One.draw(SCREEN_SURFACE, 10, 20);
    std::vector<TDrawCall> Glyphs = glyphs();
    ASSERT_EQ(Glyphs.size(), 2u);
    EXPECT_EQ(Glyphs[0].Target.x, 10 + 50 - GetTextWidth(4, "Ab", WHOLE_TEXT, false) / 2);
    // Centring uses the font height, not the larger step between lines.
    EXPECT_EQ(Glyphs[0].Target.y, 20 + (40 - FontHeight) / 2);
    EXPECT_EQ(Glyphs[0].Clip, (TRectangle{10, 20, 100, 40}));

    CGUITextRectangle Two(Centred, "A\nB", false, 0, 0, 100, 40);
    Two.draw(SCREEN_SURFACE, 10, 20);
    Glyphs = glyphs();
    ASSERT_EQ(Glyphs.size(), 2u);
    // With two lines the vertical centring is dropped, whatever room is left below.
    EXPECT_EQ(Glyphs[0].Target.y, 20);
    EXPECT_EQ(Glyphs[1].Target.y, 20 + LineHeight);
}

TEST_F(TextDrawing, AWrappingTextDrawsTheLinesThatStartInsideIt) {
    const int LineHeight = GetFontLineHeight(4);
    // One pixel short of two lines: the second starts at LineHeight, still inside, and is drawn
    // clipped; the third would start at twice LineHeight, outside.
    CGUIWrappingTextRectangle Text("A\nB\nC", {4, {224, 224, 224}, RIGHT_ALIGN}, 100, 2 * LineHeight - 1);
    Text.draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> Glyphs = glyphs();
    ASSERT_EQ(Glyphs.size(), 2u);
    EXPECT_EQ(Glyphs[1].Target.y, LineHeight);
    EXPECT_EQ(Glyphs[1].Clip, (TRectangle{0, 0, Text.getWidth(), 2 * LineHeight - 1}));
    // Right alignment is measured from the element's own width, not from the limit of 100.
    EXPECT_EQ(Glyphs[1].Target.x, Text.getWidth() - GetTextWidth(4, "B", WHOLE_TEXT, false));
}

TEST_F(TextDrawing, AClickOnALabelReachesTheButtonUnderIt) {
    CGUIComposite Root;
    Root.setSize(200, 200);
    Root.appendChild(new CGUITextRectangle(RECTANGLE_STYLE, "Label", 10, 10));
    Root.appendChild(new CGUIButton(13, 14, nullptr, false, 10, 10, nullptr, 0));
    // The point lies on the label, which was appended first, so it must decline the press for the
    // button to get it.
    EXPECT_TRUE(Root.handleLeftButtonDown(12, 12, 0));
    EXPECT_NE(Root.getCapture(), nullptr);
    EXPECT_TRUE(Root.handleLeftButtonUp(12, 12, 0));
    // The label lets mouse moves pass but takes the wheel.
    EXPECT_FALSE(Root.getFirstChild()->handleMouseMove(1, 1));
    EXPECT_TRUE(Root.getFirstChild()->handleMouseWheel(1, 1, 1));
}
