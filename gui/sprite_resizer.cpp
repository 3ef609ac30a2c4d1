/*
 * Keeps its own copy of an object and draws its sprite afresh each time, at the element's current
 * size, so update has nothing to rebuild.
 */
#include "gui/sprite_resizer.h"

#include "foundation/error.h"
#include "graphics/drawing.h"
#include "gui/layout.h"

CGUISpriteResizer::CGUISpriteResizer(const TObject& _Object, TColor _BackgroundColour)
    : Object(_Object), BackgroundColour(_BackgroundColour) {}

void CGUISpriteResizer::draw(int Surface, int x, int y) try {
    // Checked at each draw because the constructor leaves the size to the caller; Width alone is
    // passed as the sprite's size below, which fits the element only when it is square.
    if (getWidth() != getHeight())
        throw TMyException(__FILE__, __LINE__, "assertion failed", "getWidth()-getHeight()", getWidth() - getHeight(),
                           "", 0, "getWidth()==getHeight()");
    DrawObject(Surface, x, y, Width, Object, BackgroundColour, {x, y, Width, Height}, SkinProperties.ObjectCount,
               false);
}
PASS_ON(Surface)

void CGUISpriteResizer::update() {}
bool CGUISpriteResizer::handleMouseMove(int, int) { return false; }
bool CGUISpriteResizer::handleLeftButtonDown(int, int, int) { return false; }
bool CGUISpriteResizer::handleLeftButtonUp(int, int, int) { return false; }
bool CGUISpriteResizer::handleRightButtonUp(int, int, int) { return false; }
bool CGUISpriteResizer::handleMouseWheel(int, int, int) { return true; }
