/*
 * Lays two skin pieces edge to edge and rebuilds them whenever the size changes.
 */
#include "gui/decorate_line.h"

#include "foundation/error.h"
#include "gui/skin.h"

namespace {
constexpr int LINE_LIGHT_TOP = 10;
constexpr int LINE_DARK_BOTTOM = 9;
constexpr int LINE_LIGHT_LEFT = 12;
constexpr int LINE_DARK_RIGHT = 11;
}  // namespace

CGUIDecorateLine::CGUIDecorateLine(bool Horizontal) : Horizontal(Horizontal) { allocateDrawingList(2); }

void CGUIDecorateLine::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

void CGUIDecorateLine::update() {
    if (Horizontal) {
        // The thickness comes from the skins and not from the element's height; only the length
        // follows the size. With an upper skin 1 high, the dark piece starts at y 1.
        const int Upper = Skins[LINE_LIGHT_TOP].height;
        DrawingList[0] = {LINE_LIGHT_TOP, 0, 0, Width, Upper};
        DrawingList[1] = {LINE_DARK_BOTTOM, 0, Upper, Width, Skins[LINE_DARK_BOTTOM].height};
    } else {
        // The same layout turned: the second piece starts where the first one's width ends.
        const int Left = Skins[LINE_LIGHT_LEFT].width;
        DrawingList[0] = {LINE_LIGHT_LEFT, 0, 0, Left, Height};
        DrawingList[1] = {LINE_DARK_RIGHT, Left, 0, Skins[LINE_DARK_RIGHT].width, Height};
    }
}
