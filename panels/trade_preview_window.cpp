/*
 * Draws both offers as grids of framed objects and turns mouse points back into offer positions.
 * Objects and counts are read from the shared offers on each use, so nothing is cached here but
 * the scroll range, which update has to renew when an offer or the height changes. Drawing and hit
 * testing use the same pitch, origins and scroll value and must change together.
 */
#include "panels/trade_preview_window.h"

#include <algorithm>
#include <memory>

#include "appstate/action_state.h"
#include "foundation/error.h"
#include "graphics/drawing.h"
#include "gui/button_scrollbar.h"
#include "gui/decorate_line.h"
#include "gui/layout.h"
#include "gui/scrollbar.h"
#include "gui/skin.h"
#include "net/client_messages.h"
#include "world/inventory.h"
#include "world/object_types.h"

namespace {
constexpr int TRADE_PREVIEW_COLUMNS = 2;
constexpr int TRADE_PREVIEW_PITCH = 36;
constexpr int TRADE_PREVIEW_FRAME_SIZE = 34;
constexpr int OWN_LEFT = 3, PARTNER_LEFT = 82, FIRST_TOP = 3;
constexpr int TRADE_PREVIEW_OBJECT_OFFSET = 1, TRADE_PREVIEW_OBJECT_SIZE = 32;
constexpr int TRADE_PREVIEW_FRAME_SKIN = 160, TRADE_PREVIEW_BACKGROUND_SKIN = 7;
constexpr int SCROLLBAR_WIDTH = 12, TRADE_PREVIEW_SCROLLBAR_HEIGHT = 38, TRADE_PREVIEW_SCROLL_STEP = 10;
// The separator fills x 77 to 79, between the end of the own grid at 3 + 36 + 34 = 73 and the
// partner's start at 82.
constexpr int TRADE_PREVIEW_SEPARATOR_X = 77, TRADE_PREVIEW_SEPARATOR_WIDTH = 2;
constexpr int TRADE_PREVIEW_WHEEL_UP = 1, TRADE_PREVIEW_WHEEL_DOWN = 2;
constexpr TColor TRADE_PREVIEW_OBJECT_BACK_COLOR{0, 0, 0};

const TTradeOffer& Offer(bool Own) { return Own ? OwnOffer : CounterOffer; }
}  // namespace

CTradePreviewWindow::CTradePreviewWindow() {
    auto Bar = std::make_unique<CGUIButtonScrollbar>(0, 0, SCROLLBAR_WIDTH, TRADE_PREVIEW_SCROLLBAR_HEIGHT,
                                                     TRADE_PREVIEW_SCROLL_STEP);
    auto Line = std::make_unique<CGUIDecorateLine>(false);
    Scrollbar = Bar.get();
    appendChild(Bar.release());
    Separator = Line.get();
    appendChild(Line.release());
}

// In pixels, not rows: drawSide subtracts it from a frame's top and getObjectAt adds it to the
// mouse position.
int CTradePreviewWindow::scroll() { return Scrollbar->Scrollbar->_Value; }

int CTradePreviewWindow::getMinimumHeight() { return Scrollbar->getMinimumHeight(); }

int CTradePreviewWindow::getContentHeight() {
    // The + 1 rounds a half-filled row up, which is right for two columns only. With 5 and 2
    // objects the longer side needs (5 + 1) / 2 = 3 rows, so the height is 3 + 1 + 108 = 112,
    // unless the scroll bar needs more.
    const int Rows = (std::max(OwnOffer.Count, CounterOffer.Count) + 1) / TRADE_PREVIEW_COLUMNS;
    return std::max(FIRST_TOP + 1 + TRADE_PREVIEW_PITCH * Rows, getMinimumHeight());
}

void CTradePreviewWindow::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    if (Width <= 0 || Height <= 0) return;
    placeChildSized(Scrollbar, Width - Scrollbar->getWidth(), 0, Scrollbar->getWidth(), 0);
    placeChildSized(Separator, TRADE_PREVIEW_SEPARATOR_X, 0, TRADE_PREVIEW_SEPARATOR_WIDTH, 0);
    // The scroll range depends on Height, so it is worked out again after each resize.
    update();
}
PASS_ON(_Width, _Height)

void CTradePreviewWindow::update() try {
    CGUIComposite::update();
    // The range is the part that does not fit: content of 112 in a height of 62 gives 0 to 50. The
    // inner max keeps it at 0, not below, when everything fits. Passing the present value keeps
    // the reader's place.
    Scrollbar->Scrollbar->setRange(0, std::max(getContentHeight(), Height) - Height, scroll(), Height);
}
PASS_ON()

void CTradePreviewWindow::getObjectAt(int x, int y, int& Side, int& Position) {
    Side = Position = -1;
    for (const bool Own : {true, false}) {
        const int dx = x - (Own ? OWN_LEFT : PARTNER_LEFT);
        const int dy = y + scroll() - FIRST_TOP;
        // Left of or above a side's first frame is no cell of it, whatever the division makes of the offset.
        if (dx < 0 || dy < 0) continue;
        const int Column = dx / TRADE_PREVIEW_PITCH, Row = dy / TRADE_PREVIEW_PITCH;
        // A point over the partner's grid also lies right of the own origin, and the column test
        // sends it on to the second pass. With scroll 36 the point (120, 10) gives own column 117
        // / 36 = 3, which is refused; for the partner dx is 38 and dy 43, so column 1, row 1,
        // index 3. A remainder of 35 is the gap between frames.
        if (Column >= TRADE_PREVIEW_COLUMNS || dx % TRADE_PREVIEW_PITCH > TRADE_PREVIEW_FRAME_SIZE ||
            dy % TRADE_PREVIEW_PITCH > TRADE_PREVIEW_FRAME_SIZE)
            continue;
        const int Index = Row * TRADE_PREVIEW_COLUMNS + Column;
        if (Index < Offer(Own).Count) {
            Side = Own ? 0 : 1;
            Position = Index;
            return;
        }
    }
}

void CTradePreviewWindow::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    // At least 1, because the height is the divisor below. The remainder moves the background
    // pattern along with the rows.
    const int BackgroundHeight = std::max(1, SkinHeight(TRADE_PREVIEW_BACKGROUND_SKIN));
    DrawSkin(Surface, x, y, Width - Scrollbar->getWidth(), Height, TRADE_PREVIEW_BACKGROUND_SKIN, 0,
             scroll() % BackgroundHeight);
    CGUIComposite::draw(Surface, x, y);
    drawSide(Surface, x, y, OWN_LEFT, true);
    drawSide(Surface, x, y, PARTNER_LEFT, false);
}
PASS_ON(x, y)

void CTradePreviewWindow::drawSide(int Surface, int x, int y, int Left, bool Own) {
    const TTradeOffer& Side = Offer(Own);
    for (int Index = 0; Index < Side.Count; ++Index) {
        TObject Object = Own ? GetOwnTradeOfferObject(Index) : GetCounterTradeOfferObject(Index);
        const int FrameLeft = Left + TRADE_PREVIEW_PITCH * (Index % TRADE_PREVIEW_COLUMNS);
        const int Top = FIRST_TOP + TRADE_PREVIEW_PITCH * (Index / TRADE_PREVIEW_COLUMNS) - scroll();
        // Rows wholly above or below the panel are skipped. With scroll 40, row 0 has its top at
        // -37 and is left out, while row 1 starts at -1 and is drawn in part.
        if (Top + TRADE_PREVIEW_FRAME_SIZE <= 0 || Top > Height - 1) continue;
        CHECK_AS(x + FrameLeft >= 0, "x+DestX>=0", x + FrameLeft);
        const int VisibleTop = std::max(Top, 0);
        const int VisibleBottom = std::min(Top + TRADE_PREVIEW_FRAME_SIZE, Height);
        // Only the clip shrinks; the box keeps its full size, so a cut frame shows no false edge.
        // For a top of -1 the clip starts at 0 and is 33 high.
        const TRect Clip{x + FrameLeft, y + VisibleTop, TRADE_PREVIEW_FRAME_SIZE, VisibleBottom - VisibleTop};
        DrawSkinBox(Surface, x + FrameLeft, y + Top, TRADE_PREVIEW_FRAME_SIZE, TRADE_PREVIEW_FRAME_SIZE,
                    TRADE_PREVIEW_FRAME_SKIN, Clip);
        // Type 0 is ruled out before its flag is looked up. Data counts as an amount only for
        // CUMULATIVE types, and an amount of 1 is not written.
        const bool ShowCount = Object.Type != 0 && GetObjectFlag(Object.Type, CUMULATIVE) && Object.Data >= 2;
        const TRect Panel{x, y, Width, Height};
        DrawObject(Surface, x + FrameLeft + TRADE_PREVIEW_OBJECT_OFFSET, y + Top + TRADE_PREVIEW_OBJECT_OFFSET,
                   TRADE_PREVIEW_OBJECT_SIZE, Object, TRADE_PREVIEW_OBJECT_BACK_COLOR, Panel,
                   SkinProperties.ObjectCount, ShowCount);
    }
}

bool CTradePreviewWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    CGUIComposite::handleLeftButtonDown(x, y, Flags);
    return true;
}
PASS_ON(x, y)

void CTradePreviewWindow::look(int x, int y) {
    const int State = GetActionState();
    // This is a range test, so it relies on the order of the action states: one added between
    // these two would block looking as well.
    if (State >= ACTIONSTATE_DRAG && State <= ACTIONSTATE_TRADE_WITH) return;
    int Side = -1, Position = -1;
    getObjectAt(x, y, Side, Position);
    if (Side >= 0) SendLookAtTradeObject(Side, Position);
}

bool CTradePreviewWindow::handleLeftButtonUp(int x, int y, int Flags) try {
    // The children come first, so a release that the scroll bar handles does not also look at an
    // object.
    if (!CGUIComposite::handleLeftButtonUp(x, y, Flags)) look(x, y);
    return true;
}
PASS_ON(x, y)

bool CTradePreviewWindow::handleRightButtonUp(int x, int y, int Flags) try {
    if (!CGUIComposite::handleRightButtonUp(x, y, Flags)) look(x, y);
    return true;
}
PASS_ON(x, y)

bool CTradePreviewWindow::handleMouseWheel(int x, int y, int Code) try {
    if (CGUIComposite::handleMouseWheel(x, y, Code)) return true;
    // The wheel works anywhere over the grids: the code is handed to the inner scroll bar at its
    // own origin, as the pointer need not be over it. Other codes are consumed without effect.
    if (Code == TRADE_PREVIEW_WHEEL_UP || Code == TRADE_PREVIEW_WHEEL_DOWN)
        return Scrollbar->Scrollbar->handleMouseWheel(0, 0, Code);
    return true;
}
PASS_ON(x, y)
