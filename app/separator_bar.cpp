#include "app/separator_bar.h"

#include "app/main_window.h"
#include "appstate/action_state.h"
#include "foundation/error.h"
#include "gui/skin.h"

namespace {
constexpr int TOP_EDGE = 9;
constexpr int MIDDLE = 7;
constexpr int BOTTOM_EDGE = 10;
}  // namespace

CSeparatorBar::CSeparatorBar() { allocateDrawingList(3); }

void CSeparatorBar::update() try {
    const int Top = Skins[TOP_EDGE].height, Bottom = Skins[BOTTOM_EDGE].height;
    DrawingList[0] = {TOP_EDGE, 0, 0, Width, Top};
    DrawingList[1] = {MIDDLE, 0, Top, Width, Height - Bottom - Top};
    DrawingList[2] = {BOTTOM_EDGE, 0, Height - Bottom, Width, Bottom};
}
PASS_ON()

// The bar moves with the console, so DragY stays the grab point: the console grows by the distance the pointer went
// up from it, and the main window's layout keeps the map at its minimum height.
bool CSeparatorBar::handleMouseMove(int x, int y) try {
    SetDefaultCursorKind(CURSOR_RESIZE_NORTH_SOUTH);
    if (Dragging && MainWindow != nullptr) {
        MainWindow->setConsoleHeight(MainWindow->getConsoleHeight() + DragY - y);
        MainWindow->setSize(MainWindow->getWidth(), MainWindow->getHeight());
    }
    return true;
}
PASS_ON(x, y)

bool CSeparatorBar::handleLeftButtonDown(int x, int y, int) try {
    setCapture(this);
    Dragging = true;
    DragX = x;
    DragY = y;
    return true;
}
PASS_ON(x, y)

bool CSeparatorBar::handleLeftButtonUp(int x, int y, int) try {
    if (Dragging) releaseCapture(this);
    return true;
}
PASS_ON(x, y)

void CSeparatorBar::releaseCapture(CGUIComponent* Component) {
    Dragging = false;
    CGUIElement::releaseCapture(Component);
}
