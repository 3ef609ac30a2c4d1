/*
 * Shows a text buffer in a frame, with a scroll bar whose value is the number of the bottom line
 * in view. An update runs in a fixed order: the children are sized, the text is laid out in that
 * size, the scroll range is computed from the resulting line numbers, and the border is built
 * last. Drawing copies the bar's value back to the text, so moving the bar needs no new layout.
 */
#include "panels/console_text_window.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/error.h"
#include "gui/button_scrollbar.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "panels/text_window.h"

namespace {
enum : int {
    TOP_LEFT_SKIN = 211,
    TOP_RIGHT_SKIN = 212,
    BOTTOM_LEFT_SKIN = 213,
    BOTTOM_RIGHT_SKIN = 214,
    LEFT_SKIN = 215,
    RIGHT_SKIN = 216,
    TOP_SKIN = 217,
    BOTTOM_SKIN = 218,
};
constexpr int BORDER_PIECES = 8;
// The text window's margins inside the frame; the right one leaves room for the scroll bar.
constexpr int TEXT_LEFT = 5, TEXT_TOP = 5, TEXT_RIGHT = 17, TEXT_BOTTOM = 5;
constexpr int CONSOLE_TEXT_WHEEL_FORWARD = 1, CONSOLE_TEXT_WHEEL_BACKWARD = 2;

}  // namespace

// Each part stays in a unique_ptr until it becomes a child, so the text window is freed if
// building the bar throws. The plain members are set first because release() empties the pointers.
CConsoleTextWindow::CConsoleTextWindow() {
    auto Text = std::make_unique<CGUITextWindow>();
    const int BarWidth = SkinProperties.Scrollbars.ButtonScrollbarWidth;
    auto Bar = std::make_unique<CGUIButtonScrollbar>(0, 0, BarWidth,
                                                     SkinProperties.Scrollbars.ButtonScrollbarMinimumHeight, 1);
    TextWindow = Text.get();
    Scrollbar = Bar.get();
    appendChild(Text.release());
    appendChild(Bar.release());
    allocateDrawingList(BORDER_PIECES);
}

CTextBuffer* CConsoleTextWindow::getTextBuffer() const { return TextWindow->getTextBuffer(); }

int CConsoleTextWindow::getMinimumHeight() {
    return std::max(Scrollbar->getMinimumHeight(), TextWindow->getMinimumHeight());
}

void CConsoleTextWindow::draw(int Surface, int x, int y) try {
    TextWindow->setCurrentLineNumber(Scrollbar->Scrollbar->_Value);
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(Surface)

void CConsoleTextWindow::update() try {
    // Until the console sizes the frame there is nothing to place; the text is laid out all the same.
    if (Width > 0 && Height > 0) placeChildren();
    // Lays the text out in the size just given; setScrollRange needs the line numbers that come
    // from it.
    CGUIComposite::update();
    setScrollRange();
    buildBorder();
}
PASS_ON()

void CConsoleTextWindow::placeChildren() {
    const int BarHeight = Height - SkinHeight(TOP_SKIN) - SkinHeight(BOTTOM_SKIN);
    // A frame lower than its two borders would give a negative height, so the bar then gets 0.
    Scrollbar->setSize(Scrollbar->getWidth(), std::max(0, BarHeight));
    Scrollbar->setOffset(Width - SkinWidth(RIGHT_SKIN) - Scrollbar->getWidth(), SkinHeight(TOP_SKIN));
    placeChildSized(TextWindow, TEXT_LEFT, TEXT_TOP, -TEXT_RIGHT, -TEXT_BOTTOM);
}

// Works in bottom line numbers. With First 0, Last 99 and 80 invisible lines the bar runs from 19
// to 99; with no invisible lines both ends are 99 and there is nothing to scroll.
void CConsoleTextWindow::setScrollRange() {
    const int First = TextWindow->getFirstLineNumber();
    const int Last = TextWindow->getLastLineNumber();
    const int Invisible = TextWindow->getInvisibleLines();
    const int Minimum = Last - Invisible;  // the lowest bottom line that still fills the view
    const int Maximum = Last - First;
    const int Visible = Last - First - Invisible;
    if (Minimum > Maximum) {
        const int Total = Last - First + 1;
        THROW_ERROR("invalid range for console text window scroll bar (minimum: " + std::to_string(Minimum) +
                        ", maximum: " + std::to_string(Maximum) + ", visible: " + std::to_string(Visible) +
                        ", TotalLines: " + std::to_string(Total) + ", InvisibleLines: " + std::to_string(Invisible) +
                        ", FirstLineNumber: " + std::to_string(First) + ", TotalLines: " + std::to_string(Total) + ")",
                    "");
    }
    CGUIScrollbar* Bar = Scrollbar->Scrollbar;
    const int Value = ScrollToEnd || TextWindow->isFollowingLastLine() ? Maximum : Bar->_Value;
    ScrollToEnd = false;
    Bar->setRange(Minimum, Maximum, Value, Visible);
    // Read back from the bar instead of passing Value on, so that text and bar agree on what
    // setRange made of it.
    TextWindow->setCurrentLineNumber(Bar->_Value);
}

// The corners keep their own size and the edges fill what lies between: with Width 400 and corners
// 6 wide, the top edge starts at 6 and is 388 wide.
void CConsoleTextWindow::buildBorder() {
    const int Left = SkinWidth(LEFT_SKIN), Right = SkinWidth(RIGHT_SKIN);
    const int Top = SkinHeight(TOP_SKIN), Bottom = SkinHeight(BOTTOM_SKIN);
    DrawingList[0] = {TOP_LEFT_SKIN, 0, 0};
    DrawingList[1] = {TOP_RIGHT_SKIN, Width - SkinWidth(TOP_RIGHT_SKIN), 0};
    DrawingList[2] = {BOTTOM_LEFT_SKIN, 0, Height - SkinHeight(BOTTOM_LEFT_SKIN)};
    DrawingList[3] = {BOTTOM_RIGHT_SKIN, Width - SkinWidth(BOTTOM_RIGHT_SKIN), Height - SkinHeight(BOTTOM_RIGHT_SKIN)};
    DrawingList[4] = {TOP_SKIN, SkinWidth(TOP_LEFT_SKIN), 0,
                      Width - SkinWidth(TOP_LEFT_SKIN) - SkinWidth(TOP_RIGHT_SKIN), Top};
    DrawingList[5] = {BOTTOM_SKIN, SkinWidth(BOTTOM_LEFT_SKIN), Height - Bottom,
                      Width - SkinWidth(BOTTOM_LEFT_SKIN) - SkinWidth(BOTTOM_RIGHT_SKIN), Bottom};
    DrawingList[6] = {LEFT_SKIN, 0, SkinHeight(TOP_LEFT_SKIN), Left,
                      Height - SkinHeight(TOP_LEFT_SKIN) - SkinHeight(BOTTOM_LEFT_SKIN)};
    DrawingList[7] = {RIGHT_SKIN, Width - Right, SkinHeight(TOP_RIGHT_SKIN), Right,
                      Height - SkinHeight(TOP_RIGHT_SKIN) - SkinHeight(BOTTOM_RIGHT_SKIN)};
}

bool CConsoleTextWindow::handleMouseWheel(int x, int y, int Code) try {
    // The wheel scrolls wherever the mouse is over the frame, so the bar gets 0, 0 in place of a
    // position.
    if (Code == CONSOLE_TEXT_WHEEL_FORWARD || Code == CONSOLE_TEXT_WHEEL_BACKWARD)
        return Scrollbar->Scrollbar->handleMouseWheel(0, 0, Code);
    return CGUIComposite::handleMouseWheel(x, y, Code);
}
PASS_ON(x, y)
