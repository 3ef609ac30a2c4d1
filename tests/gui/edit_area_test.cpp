/*
 * Tests the multi-line edit: how text wraps into lines, how keys, wheel and clicks move the cursor
 * and the view, and what is drawn. Areas are sized from the fixed font, so that a known number of
 * characters and lines fits. Tests put text in with replaceText(), which leaves the cursor at the
 * end, then send input and compare positions counted in characters from the start of the text. The
 * view is checked by the number of its first visible line.
 */
#include "gui/edit_area.h"

#include <vector>

#include "gui/button_scrollbar.h"
#include "gui/focus_group.h"
#include "tests/gui/edit_scene.h"

namespace {

// Must agree with the width the area itself takes off for its scroll bar, or the expected field
// widths no longer hold.
constexpr int BAR_WIDTH = 12;
constexpr int ENTER = KEY_ENTER;

// The eight lines "0" to "7".
constexpr const char* EIGHT_LINES = "0\n1\n2\n3\n4\n5\n6\n7";

}  // namespace

class EditArea : public EditScene {
protected:
    // An area whose field is Characters glyphs wide and shows Lines lines.
    CGUIEditArea& area(int MaxLength, bool ReadOnly, int Characters = 10, int Lines = 3) {
        // Margins and bar are added so that exactly the wanted characters fit. The extra half line
        // shows that a partly visible line does not count: three and a half give 3.
        return *add(new CGUIEditArea(MaxLength, ReadOnly),
                    {10, 10, 2 * EDIT_MARGIN + BAR_WIDTH + FixedTextWidth(Characters),
                     2 * EDIT_MARGIN + Lines * LineHeight + LineHeight / 2});
    }
    static std::vector<int> starts(CGUIEditArea& Area) {
        std::vector<int> Starts;
        // Runs one past the last line, where getLineStart() gives the text's length. Empty text
        // thus gives 0, 0: one line and its end.
        for (int Line = 0; Line <= Area.getLineCount(); ++Line) Starts.push_back(Area.getLineStart(Line));
        return Starts;
    }

    const int LineHeight = GetFontLineHeight(4);
};

TEST_F(EditArea, WrapsAfterTheLastCharacterOutsideAWordThatFits) {
    struct {
        const char* Text;
        std::vector<int> Starts;
    } Cases[] = {
        {"", {0, 0}},
        {"one long word", {0, 9, 13}},
        {"abcdefghijklmno", {0, 10, 15}},
        {"abcde it'sxy", {0, 6, 12}},
        {"abcde it-sxy", {0, 9, 12}},
        {"one, two", {0, 8}},
        {"a\nb\n", {0, 2, 4, 4}},
        {"first line\nsecond", {0, 11, 17}},
    };
    CGUIEditArea& Area = area(100, false);
    EXPECT_EQ(Area.getFieldWidth(), FixedTextWidth(10));
    EXPECT_EQ(Area.getVisibleLines(), 3);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Area.replaceText(Case.Text, false);
        EXPECT_EQ(starts(Area), Case.Starts);
        EXPECT_EQ(Area.getLineCount(), int(Case.Starts.size()) - 1);
    }
}

// The field is the width less two margins and the bar, so a width of 10 leaves 10 - 6 - 12 = -8.
// add() has given the area to the window before it sets the size, so the window owns it when that
// check fails.
TEST_F(EditArea, AFieldNarrowerThanOneCharacterTakesOnePerLine) {
    // The field is 4 pixels wide. A line still takes one character, as wrapping could not advance
    // otherwise, and the blank gets a line of its own.
    CGUIEditArea& Narrow = *add(new CGUIEditArea(400, false), {0, 0, 2 * EDIT_MARGIN + BAR_WIDTH + 4, 60});
    Narrow.replaceText("ab cd", false);
    EXPECT_EQ(starts(Narrow), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    const std::string Long(300, 'x');
    Narrow.replaceText(Long.c_str(), false);
    EXPECT_EQ(Narrow.getLineCount(), 300);

    // Ten pixels leave no field at all beside the scroll bar.
    EXPECT_FAILS_WITH(add(new CGUIEditArea(100, false), {0, 0, 10, 60}),
                      "assertion failed (FieldWidth = -8), reason:\nFieldWidth>0");
    EXPECT_FAILS_WITH(Narrow.replaceText(nullptr, false), "_Text!=NULL");
}

TEST_F(EditArea, LineKeysEnterAndTheKeysItLeavesToTheEdit) {
    // 21 is the length of the first text, 10 + 1 + 6 + 1 + 3, and of the twenty digits with their
    // line break, which leaves Enter no room.
    CGUIEditArea& Area = area(21, false);
    struct {
        const char* Name;
        const char* Text;  // the cursor starts at its end
        std::initializer_list<int> Keys;
        const char* Expected;
        int ExpectedCursor;
    } Cases[] = {
        {"Up keeps the pixel column", "first line\nsecond\nend", {KEY_UP}, "first line\nsecond\nend", 14},
        {"Up on the first line stays", "abc", {KEY_UP}, "abc", 3},
        {"Down onto a shorter last line stops before its end",
         "abcdefgh\nab",
         {KEY_UP, KEY_END, KEY_DOWN},
         "abcdefgh\nab",
         10},
        {"End on the last line goes to the end",
         "abcdefgh\nab",
         {KEY_UP, KEY_END, KEY_DOWN, KEY_END},
         "abcdefgh\nab",
         11},
        {"Home goes to the line's start", "abcdefgh\nab", {KEY_HOME}, "abcdefgh\nab", 9},
        {"Home and End with a modifier cover the whole text",
         "abcdefgh\nab",
         {KEY_HOME | KEY_SHIFT},
         "abcdefgh\nab",
         0},
        {"Up with a modifier does nothing", "abcdefgh\nab", {KEY_UP | KEY_CTRL}, "abcdefgh\nab", 11},
        {"Enter breaks the line", "abcdef", {KEY_LEFT, KEY_LEFT, ENTER}, "abcd\nef", 5},
        {"Shift+Enter inserts nothing", "ab", {ENTER | KEY_SHIFT, ENTER | KEY_CTRL}, "ab", 2},
        {"Enter in a full area inserts nothing", "01234567890123456789\n", {ENTER}, "01234567890123456789\n", 21},
        {"Enter replaces the selection", "abcdef", {KEY_LEFT, CTRL_A, ENTER}, "\n", 1},
        {"characters are typed", "ab", {'c', KEY_LEFT, KEY_BACKSPACE}, "ac", 1},
    };
    // In the first case the cursor is at 21, column 3 of the line starting at 18; Up goes to
    // column 3 of the line starting at 11, which is 14. In the third, Down comes from column 8 and
    // stops at 10, one short of the text's end at 11.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Area.replaceText(Case.Text, false);
        keys(Area, Case.Keys);
        EXPECT_STREQ(Area.getText(), Case.Expected);
        EXPECT_EQ(Area.getCursor(), Case.ExpectedCursor);
    }

    // Up and Down at the ends move nothing but clear the selection.
    Area.replaceText("one\ntwo", false);
    // Set after the cases above, where Home with Shift therefore just moved the cursor.
    Area.SelectionModifier = KEY_SHIFT;
    keys(Area, {KEY_LEFT | KEY_SHIFT, KEY_DOWN});
    EXPECT_FALSE(Area.hasSelection());
    EXPECT_EQ(Area.getCursor(), 6);
    // Home with Shift goes to 0, Right drops the selection and steps to 1, and Right with Shift
    // selects up to 2, where Up leaves the cursor.
    keys(Area, {KEY_HOME | KEY_SHIFT, KEY_RIGHT, KEY_RIGHT | KEY_SHIFT, KEY_UP});
    EXPECT_FALSE(Area.hasSelection());
    EXPECT_EQ(Area.getCursor(), 2);
}

TEST_F(EditArea, TheViewFollowsTheCursorAndPagesMoveByTheVisibleLines) {
    CGUIEditArea& Area = area(100, false);
    Area.replaceText(EIGHT_LINES, false);
    EXPECT_EQ(Area.getCursor(), 15);
    EXPECT_EQ(Area.getFirstLine(), 5);
    struct {
        int Key;
        int Cursor;
        int First;
    } Steps[] = {
        {KEY_PAGE_UP, 9, 4},    {KEY_PAGE_UP, 3, 1},    {KEY_PAGE_UP, 0, 0},       {KEY_PAGE_DOWN, 6, 1},
        {KEY_PAGE_DOWN, 12, 4}, {KEY_PAGE_DOWN, 15, 5}, {KEY_UP | KEY_ALT, 15, 5}, {KEY_HOME | KEY_CTRL, 0, 0},
        {KEY_DOWN, 2, 0},       {KEY_DOWN, 4, 0},       {KEY_DOWN, 6, 1},          {ENTER, 7, 2},
    };
    for (const auto& Step : Steps) {
        SCOPED_TRACE(Step.Key);
        Area.handleKey(Step.Key);
        EXPECT_EQ(Area.getCursor(), Step.Cursor);
        EXPECT_EQ(Area.getFirstLine(), Step.First);
    }

    // The wheel scrolls a line a notch; with KeepScroll a new text keeps the first visible line where it can.
    Area.replaceText(EIGHT_LINES, false);
    Root.handleMouseWheel(130, 130, 1);
    EXPECT_EQ(Area.getFirstLine(), 4);
    // A wheel value of 6 is accepted but scrolls nothing.
    EXPECT_TRUE(Area.handleMouseWheel(20, 20, 6));
    EXPECT_EQ(Area.getFirstLine(), 4);
    Area.replaceText("a\nb\nc\nd\ne\nf\ng\nh\ni\nj", true);
    EXPECT_EQ(Area.getFirstLine(), 4);
    EXPECT_EQ(Area.getCursor(), 19);
    Area.replaceText("a\nb", true);
    EXPECT_EQ(Area.getFirstLine(), 0);
}

TEST_F(EditArea, AReadOnlyAreaOnlyScrollsAndCopies) {
    CGUIFocusGroup Group;
    CGUIEditArea& Area = area(100, true);
    // Gives Tab somewhere to go, so that the unchanged focus after the loop means something.
    CGUIEdit& Other = *add(new CGUIEdit(10, false), {10, 100, 100, 16});
    Area.setFocusGroup(&Group);
    Other.setFocusGroup(&Group);
    Area.replaceText(EIGHT_LINES, false);
    Group.setFocus(&Area);
    struct {
        int Key;
        int First;
    } Steps[] = {{KEY_DOWN, 5}, {KEY_PAGE_UP, 2}, {KEY_UP | KEY_SHIFT, 1}, {KEY_UP, 0}, {KEY_UP, 0}, {KEY_PAGE_DOWN, 3},
                 {KEY_TAB, 3},  {'x', 3}};
    // The keys move the view itself, which starts at 5, the last place with three lines filled.
    // Page Up gives 2, and Shift does not hold Up back.
    for (const auto& Step : Steps) {
        SCOPED_TRACE(Step.Key);
        Area.handleKey(Step.Key);
        EXPECT_EQ(Area.getFirstLine(), Step.First);
    }
    EXPECT_EQ(Group.getActive(), &Area);
    EXPECT_STREQ(Area.getText(), EIGHT_LINES);
    keys(Area, {CTRL_A, CTRL_C});
    EXPECT_EQ(ClipboardUtf8(), "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");

    // A focused read-only area shows no cursor, and input focus never reaches it.
    EXPECT_EQ(drawnCursorX(Area), -1);
    Area.setInputFocus(true);
    EXPECT_FALSE(Area.isFocused());

    Area.replaceText("a\nb", false);
    Area.handleKey(KEY_PAGE_DOWN);
    EXPECT_EQ(Area.getFirstLine(), 0);
}

TEST_F(EditArea, TheCursorAndASelectionAcrossLinesAreDrawnLineByLine) {
    CGUIEditArea& Area = area(100, false);
    // The cursor shows in the first five of ten ticks, so the clock is moved on to a multiple of
    // ten before the cursor is looked for.
    Area.setInputFocus(true);
    while (GetTimerTicks() % 10 != 0) CountTimerTick();
    EXPECT_EQ(drawnCursor(Area), (TRectangle{EDIT_MARGIN, EDIT_MARGIN, 1, FIXED_FONT_HEIGHT}));
    Area.replaceText("ab\n", false);
    Area.handleKey(KEY_END);
    EXPECT_EQ(drawnCursor(Area), (TRectangle{EDIT_MARGIN, EDIT_MARGIN + LineHeight, 1, FIXED_FONT_HEIGHT}));
    Area.handleKey(KEY_UP);
    EXPECT_EQ(drawnCursor(Area), (TRectangle{EDIT_MARGIN, EDIT_MARGIN, 1, FIXED_FONT_HEIGHT}));

    Area.replaceText("aaaa\nbbbb\ncccc", false);
    // Lines start at 0, 5 and 10, so 2 to 12 covers 3, 5 and 2 characters, line breaks counted.
    // Bands that continue on the next line are a full line height tall, which leaves no gap
    // between them.
    Area.setSelectionStart(2);
    Area.setSelectionEnd(12);
    takeCalls();
    Area.draw(SCREEN_SURFACE, 0, 0);
    std::vector<TRectangle> Band;
    for (const TDrawCall& Call : takeCalls())
        if (Call.Kind == EDrawCall::FILL && Call.Color == SkinProperties.Edit.SelectionColor)
            Band.push_back(Call.Target);
    EXPECT_EQ(Band, (std::vector<TRectangle>{
                        {EDIT_MARGIN + FixedTextWidth(2), EDIT_MARGIN, FixedTextWidth(3), LineHeight},
                        {EDIT_MARGIN, EDIT_MARGIN + LineHeight, FixedTextWidth(5), LineHeight},
                        {EDIT_MARGIN, EDIT_MARGIN + 2 * LineHeight, FixedTextWidth(2), FIXED_FONT_HEIGHT}}));
}

TEST_F(EditArea, ThePositionUnderAPointIsFoundOverTheWrappedLines) {
    CGUIEditArea& Area = area(100, false);
    Area.replaceText("aaaa\nbbbb\ncccc", false);
    const int Field = FixedTextWidth(10);
    struct {
        int x, y;
        int Position;
    } Points[] = {
        {EDIT_MARGIN + 1, EDIT_MARGIN + LineHeight + 1, 5},          // the start of line 1
        {EDIT_MARGIN + 15, EDIT_MARGIN + 2 * LineHeight, 12},        // within line 2
        {EDIT_MARGIN + 60, EDIT_MARGIN + 1, 5},                      // right of a line's end: the next line
        {EDIT_MARGIN + 1, EDIT_MARGIN + 3 * LineHeight + 1, 14},     // below the last line
        {EDIT_MARGIN - 1, EDIT_MARGIN + LineHeight, 0},              // left of the field: the first visible line
        {EDIT_MARGIN + Field + BAR_WIDTH + 1, EDIT_MARGIN + 1, 14},  // right of the field
    };
    for (const auto& Point : Points) {
        SCOPED_TRACE(testing::Message() << Point.x << "," << Point.y);
        EXPECT_EQ(Area.getPositionAt(Point.x, Point.y), Point.Position);
    }
    // A click places the cursor there and takes the focus.
    Root.handleLeftButtonDown(110 + EDIT_MARGIN + 8, 110 + EDIT_MARGIN + LineHeight + 1, 0);
    Root.handleLeftButtonUp(110 + EDIT_MARGIN + 8, 110 + EDIT_MARGIN + LineHeight + 1, 0);
    EXPECT_EQ(Area.getCursor(), 6);
    EXPECT_TRUE(Area.isFocused());
}
