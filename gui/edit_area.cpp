/*
 * Wraps one character buffer into lines and converts between text positions, lines and pixels.
 * update sizes the field, has wrapLines record where the lines start, and then sets the scroll
 * bar's range from the line count. Drawing, hit testing and cursor movement read those line
 * starts, which hold just until the text or the size changes; handleKey therefore calls update
 * after an edit and before it looks for the cursor's line. The first visible line is kept as the
 * scroll bar's value, so scrolling means setting that value.
 */
#include "gui/edit_area.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/error.h"
#include "foundation/numeric.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/button_scrollbar.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "platform/key_codes.h"

namespace {

constexpr int LINES_PER_NOTCH = 1;
constexpr int EDIT_AREA_NOTCH_AWAY = 1;
constexpr int EDIT_AREA_NOTCH_TOWARDS = 2;
// A line key with one of these bits set goes to the base class instead of moving the cursor by
// lines.
constexpr int MODIFIER_MASK = KEY_SHIFT | KEY_CTRL | KEY_ALT;

// Letters, digits and apostrophes form words; a line breaks after any other character.
bool IsWordCharacter(char Character) {
    return IsLetter(Character) || (Character >= '0' && Character <= '9') || Character == '\'';
}

// These are the keys moveByLines has a case for. Keep both lists in step: a key listed here
// without a case there would clear the selection and move nothing.
bool IsLineKey(int Plain) {
    return Plain == KEY_HOME || Plain == KEY_END || Plain == KEY_UP || Plain == KEY_DOWN || Plain == KEY_PAGE_UP ||
           Plain == KEY_PAGE_DOWN;
}

}  // namespace

CGUIEditArea::CGUIEditArea(int _MaxLength, bool _ReadOnly) : CGUIEdit(_MaxLength, _ReadOnly) {
    try {
        auto Bar = std::make_unique<CGUIButtonScrollbar>(0, 0, SkinProperties.Scrollbars.ButtonScrollbarWidth,
                                                         SkinProperties.Scrollbars.ButtonScrollbarMinimumHeight,
                                                         LINES_PER_NOTCH);
        // A second, non-owning pointer for later access; the child list takes the bar over in the
        // next step.
        ScrollBar = Bar.get();
        addChild(Bar.release());
        SingleLine = false;
    }
    PASS_ON(_MaxLength)
}

int CGUIEditArea::getMinimumWidth() { return ScrollBar->getMinimumWidth(); }

int CGUIEditArea::getMinimumHeight() { return ScrollBar->getMinimumHeight(); }

int CGUIEditArea::getFirstLine() const { return ScrollBar->Scrollbar->_Value; }

void CGUIEditArea::update() try {
    const int Margin = SkinProperties.Edit.Margin;
    const int BarWidth = ScrollBar->getWidth();
    placeChildSized(ScrollBar, -(Skins[FRAME_RIGHT_SKIN].width + BarWidth), Skins[FRAME_TOP_SKIN].height, BarWidth,
                    Height - Skins[FRAME_LEFT_SKIN].width - Skins[FRAME_RIGHT_SKIN].width);
    // The wrap width, so it must be set before wrapLines, which rejects zero or less. A width of
    // 200 with margins of 4 and a bar of 12 leaves 180.
    FieldWidth = Width - 2 * Margin - ScrollBar->getWidth();
    FieldHeight = Height - 2 * Margin;
    // Whole lines only: a field height of 100 with a line height of 15 gives 6 lines and leaves 10
    // pixels unused.
    VisibleLines = FieldHeight / GetFontLineHeight(TextStyle.FontNumber);
    wrapLines();
    if (VisibleLines > LineCount)
        ScrollBar->Scrollbar->setRange(0, 0, 0, 0);
    else
        ScrollBar->Scrollbar->setRange(0, LineCount - VisibleLines, getFirstLine(), VisibleLines);
    buildFrame();
}
PASS_ON()

void CGUIEditArea::wrapLines() {
    CHECK_AS(FieldWidth > 0, "FieldWidth>0", FieldWidth);
    const char* Characters = Text.get();
    const int Length = textLength();
    LineCount = 0;
    int P = 0;
    // The terminating null ends a line as "\n" does, hence <= here. An empty text has one line,
    // and "ab\n" has two, starting at 0 and 3.
    while (P <= Length) {
        LineStarts.at(LineCount) = P;
        ++LineCount;
        // A field narrower than one character still takes one per line, so the wrap comes to an end.
        const int Fit =
            std::max(GetNumberOfFittingCharacters(TextStyle.FontNumber, Characters + P, FieldWidth, false), 1);
        // Offset within this line of the latest character after which it may break, or -1 while
        // there is none.
        int Break = -1;
        for (int i = 0;; ++i) {
            const char c = Characters[P + i];
            // Tested before the width, so that a "\n" directly after a full line ends that line
            // instead of adding an empty one.
            if (c == 0 || c == '\n') {
                P += i + 1;
                break;
            }
            if (i >= Fit) {
                // The break character stays at the end of its line. With room for 8 characters,
                // "hello world" breaks at offset 5 and the next line starts at 6, while a word of
                // 11 letters is cut after 8.
                P += Break != -1 ? Break + 1 : Fit;
                break;
            }
            // Reached just for characters that fit, so a line that ends at Break is no longer than
            // Fit.
            if (!IsWordCharacter(c)) Break = i;
        }
    }
    // The closing entry lets the end of a line be read as the start of the next one, for the last
    // line too.
    LineStarts.at(LineCount) = Length;
}

void CGUIEditArea::draw(int Surface, int x, int y) try {
    fillOpaque(Surface, x, y, Width, Height, SkinProperties.Edit.Background);
    CGUIComposite::draw(Surface, x, y);
    // An inactive area still shows its background and children, but no text, selection or cursor.
    if (Inactive) return;
    const int Font = TextStyle.FontNumber;
    const int LineHeight = GetFontLineHeight(Font);
    const int FontHeight = GetFontHeight(Font);
    const int Length = textLength();
    const int First = getFirstLine();
    const int X = x + SkinProperties.Edit.Margin, Y = y + SkinProperties.Edit.Margin;
    const bool ShowCursor = Focused && !ReadOnly && cursorPhaseShown();
    for (int i = 0; i < VisibleLines && First + i < LineCount; ++i) {
        const int L = First + i;
        // E is the start of the next line, so S to E includes the "\n" or other break character.
        const int S = LineStarts.at(L), E = LineStarts.at(L + 1);
        const int Top = Y + i * LineHeight;
        if (hasSelection()) {
            // Cuts the selection to this line. A selection from 3 to 12 on a line from 5 to 10
            // gives A = 5 and B = 10, and as it goes on past 10 the band takes the full line
            // height.
            const int A = std::max(selectionLow(), S), B = std::min(selectionHigh(), E);
            // A selection that goes on below fills the whole line height, so the band has no gaps.
            if (A < E && B > S)
                fillOpaque(Surface, X + GetTextWidth(Font, Text.get() + S, A - S, false), Top,
                           GetTextWidth(Font, Text.get() + A, B - A, false),
                           selectionHigh() < E ? FontHeight : LineHeight, SkinProperties.Edit.SelectionColor);
        }
        PrintText(Surface, X, Top, TextStyle, Text.get() + S, E - S);
        // A cursor at E belongs to the next line, so it is not drawn twice. The last line has no
        // successor and also takes the position at the end of the text.
        const bool CursorHere = (S <= Cursor && Cursor <= E - 1) || (L == LineCount - 1 && Cursor == Length);
        if (ShowCursor && CursorHere) {
            const TColor Color = SkinProperties.Edit.CursorColor;
            GetCurrentSurface()->drawVerticalLine(Surface, X + GetTextWidth(Font, Text.get() + S, Cursor - S, false),
                                                  Top, FontHeight, Color.R, Color.G, Color.B);
        }
    }
}
PASS_ON(Surface)

int CGUIEditArea::getPositionAt(int x, int y) try {
    const int Margin = SkinProperties.Edit.Margin;
    const int Length = textLength();
    const int First = getFirstLine();
    x -= Margin;
    y -= Margin;
    // Left of or above the field, the answer is the start of the first visible line.
    if (x < 0 || y < 0) return LineStarts.at(First > LineCount ? LineCount - 1 : First);
    if (x <= Width - 2 * Margin && y <= Height - 2 * Margin) {
        // Rows below the last line are capped at the entry for the end of the text. With 3 lines
        // and First 0, a point in row 5 gives L = 3, so S is Length, N is 0 and the result is
        // Length.
        const int L = std::min(y / GetFontLineHeight(TextStyle.FontNumber) + First, LineCount);
        const int S = LineStarts.at(L);
        const int N = L == LineCount ? Length - S : LineStarts.at(L + 1) - S;
        int Position = std::min(
            S + std::min(N, GetNumberOfFittingCharacters(TextStyle.FontNumber, Text.get() + S, x, false)), Length);
        Clamp(Position, 0, Length);
        return Position;
    }
    const int L = First + VisibleLines;
    if (L == LineCount) return Length;
    return LineStarts.at(std::min(L, LineCount - 1));
}
PASS_ON(x, y)

bool CGUIEditArea::handleMouseWheel(int x, int y, int Code) try {
    if (CGUIComposite::handleMouseWheel(x, y, Code)) return true;
    // A notch that no child took still scrolls the bar, wherever in the area the pointer is.
    if (Code == EDIT_AREA_NOTCH_AWAY || Code == EDIT_AREA_NOTCH_TOWARDS) return ScrollBar->handleMouseWheel(x, y, Code);
    return true;
}
PASS_ON(Code)

void CGUIEditArea::setInputFocus(bool _Focused) { setFocused(_Focused && !ReadOnly); }

// The order matters: the cursor needs the length of the new text, and the bar's maximum is that of
// the new text only after update has wrapped it and set the range.
void CGUIEditArea::replaceText(const char* _Text, bool KeepScroll) try {
    CHECK_AS(_Text != nullptr, "_Text!=NULL");
    setText(_Text);
    if (!KeepScroll) setCursor(textLength());
    clearSelection();
    update();
    if (!KeepScroll) ScrollBar->Scrollbar->setValue(ScrollBar->Scrollbar->getMaximum());
}
PASS_ON()

void CGUIEditArea::scrollTo(int First) { ScrollBar->Scrollbar->setValue(First); }

int CGUIEditArea::cursorLine() {
    int L = 0;
    while (L < LineCount - 1 && LineStarts.at(L + 1) <= Cursor) ++L;
    return L;
}

// Column is in pixels, so the cursor keeps its place on the screen although lines hold characters
// of different widths. With line starts 0 and 6, a column far to the right gives 5, because 6
// would show on the next line. The inner maximum keeps an empty last line from yielding a position
// before its start.
int CGUIEditArea::positionOnLine(int Target, int Column) {
    const int Start = LineStarts.at(Target);
    const int Fitting = GetNumberOfFittingCharacters(TextStyle.FontNumber, Text.get() + Start, Column, false);
    return std::min(Start + Fitting, std::max(LineStarts.at(Target + 1) - 1, Start));
}

void CGUIEditArea::moveByLines(int Plain) {
    const int L = cursorLine();
    // Measured before the switch moves the cursor, since the target position is derived from the
    // old column.
    const int Column =
        GetTextWidth(TextStyle.FontNumber, Text.get() + LineStarts.at(L), Cursor - LineStarts.at(L), false);
    const bool LastLine = L == LineCount - 1;
    clearSelection();
    switch (Plain) {
        case KEY_HOME:
            setCursor(LineStarts.at(L));
            break;
        case KEY_END:
            // Lines before the last stop in front of their final character, as the position after
            // it belongs to the next line.
            setCursor(LastLine ? textLength() : std::max(LineStarts.at(L + 1) - 1, LineStarts.at(L)));
            break;
        case KEY_UP:
            if (L > 0) setCursor(positionOnLine(L - 1, Column));
            break;
        case KEY_DOWN:
            if (!LastLine) setCursor(positionOnLine(L + 1, Column));
            break;
        case KEY_PAGE_UP:
            // A page up from within the first page goes to the start of the text.
            setCursor(L - VisibleLines <= 0 ? 0 : positionOnLine(L - VisibleLines, Column));
            break;
        case KEY_PAGE_DOWN:
            // A page down from within the last page goes to the end of the text.
            setCursor(L + VisibleLines >= LineCount - 1 ? textLength() : positionOnLine(L + VisibleLines, Column));
            break;
        default:
            break;
    }
}

void CGUIEditArea::handleKey(int Key) try {
    const int Plain = plainKey(Key);
    if (ReadOnly) {
        // Compared with the whole key code, so an additional modifier prevents the copy; the
        // scrolling below goes by Plain instead.
        if (Key == (KEY_INSERT | KEY_CTRL) || Key == (KEY_CTRL | 'c')) handleEvent(EDITEVENT_COPY);
        if (Key == (KEY_CTRL | 'a')) handleEvent(EDITEVENT_SELECT_ALL);
        int First = getFirstLine();
        if (Plain == KEY_UP) First -= 1;
        if (Plain == KEY_DOWN) First += 1;
        if (Plain == KEY_PAGE_UP) First -= VisibleLines;
        if (Plain == KEY_PAGE_DOWN) First += VisibleLines;
        // With 20 lines and 6 visible, First is held between 0 and 14.
        First = std::min(std::max(First, 0), LineCount - VisibleLines);
        scrollTo(First);
        return;
    }
    if (Key == KEY_ENTER) {
        if (textLength() < MaxLength) {
            // The selection goes first, so that the line break replaces it and is inserted at the
            // cursor left by the deletion.
            if (hasSelection()) handleEvent(EDITEVENT_DELETE);
            insertCharacter(Cursor, '\n');
            setCursor(Cursor + 1);
        }
    } else if (IsLineKey(Plain) && (Key & MODIFIER_MASK) == 0) {
        moveByLines(Plain);
    } else {
        CGUIEdit::handleKey(Key);
    }
    update();
    const int L = cursorLine();
    const int First = getFirstLine();
    const int PageSize = ScrollBar->Scrollbar->getPageSize();
    if (L < First) scrollTo(L);
    if (L > First + PageSize - 1) scrollTo(L - PageSize + 1);
}
PASS_ON(Key)
