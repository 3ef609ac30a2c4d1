/*
 * Turns a left-button drag on the grip into new sizes for the target. The press stores its point
 * and takes the capture; each move while Dragging is set, and the release once more, hand the
 * pointer to resizeTarget, which adds the distance from that point to the size the target has at
 * that moment.
 */
#include "gui/resizer.h"

#include "foundation/error.h"
#include "gui/gui_hooks.h"

namespace {
constexpr int GRIP_SKIN = 47;
constexpr int NORTH_SOUTH_RESIZE = 2;
}  // namespace

CGUIResizer::CGUIResizer(CGUIComponent* _ToResize, bool NoSkin) : NoSkin(NoSkin) {
    try {
        CHECK_AS(_ToResize != nullptr, "_ToResize!=NULL");
        ToResize = _ToResize;
        // update writes DrawingList[0], so the single entry must exist before the first setSize or
        // update.
        allocateDrawingList(1);
    }
    PASS_ON()
}

void CGUIResizer::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

void CGUIResizer::update() {
    if (NoSkin)
        DrawingList[0] = {};
    else
        DrawingList[0] = {GRIP_SKIN, 0, 0, Width, Height};
}

void CGUIResizer::resizeTarget(int x, int y) {
    const int NewWidth = ToResize->getWidth() + (ResizeX ? x - StartX : 0);
    // With a target 100 high, a press at y = 3 and the pointer now at y = 8, the new height is 100
    // + 8 - 3 = 105.
    const int NewHeight = ToResize->getHeight() + (ResizeY ? y - StartY : 0);
    ToResize->setSize(NewWidth, NewHeight);
}

bool CGUIResizer::handleMouseMove(int x, int y) try {
    CHECK_AS(GuiHooks().SetDefaultCursorKind != nullptr, "GuiHooks().SetDefaultCursorKind!=NULL");
    GuiHooks().SetDefaultCursorKind(NORTH_SOUTH_RESIZE);
    CHECK_AS(ToResize != nullptr, "ToResize!=NULL");
    if (Dragging) resizeTarget(x, y);
    return true;
}
PASS_ON(x, y)

bool CGUIResizer::handleLeftButtonDown(int x, int y, int) try {
    CHECK_AS(ToResize != nullptr, "ToResize!=NULL");
    Dragging = true;
    CGUIElement::setCapture(this);
    StartX = x;
    StartY = y;
    return true;
}
PASS_ON(x, y)

bool CGUIResizer::handleLeftButtonUp(int x, int y, int) try {
    CHECK_AS(ToResize != nullptr, "ToResize!=NULL");
    // A release without a drag begun here is taken but resizes nothing.
    if (!Dragging) return true;
    // The drag ends first: resizing may close the window that holds this grip.
    releaseCapture(this);
    resizeTarget(x, y);
    return true;
}
PASS_ON(x, y)

void CGUIResizer::releaseCapture(CGUIComponent* Component) {
    Dragging = false;
    CGUIElement::releaseCapture(Component);
}
