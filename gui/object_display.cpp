/*
 * Shows one stored object by handing it to DrawObject with the element's rectangle as the clip;
 * setObject only replaces the stored object, so the change appears at the next draw.
 */
#include "gui/object_display.h"

#include "foundation/error.h"
#include "graphics/drawing.h"
#include "gui/layout.h"

namespace {

constexpr int OBJECT_BOX_SIZE = 32;

}  // namespace

CGUIObjectDisplay::CGUIObjectDisplay(const TObject& _Object, TColor BackgroundColour) try
    : BackgroundColour(BackgroundColour) {
    setObject(_Object);
}
PASS_ON(_Object.Type)

void CGUIObjectDisplay::setObject(const TObject& _Object) { Object = _Object; }

void CGUIObjectDisplay::draw(int Surface, int x, int y) try {
    // Checked before the type, so a non-square element throws even when there is no object to
    // draw.
    if (getWidth() != getHeight())
        throw TMyException(__FILE__, __LINE__, "assertion failed", "getWidth()-getHeight()", getWidth() - getHeight(),
                           "", 0, "getWidth()==getHeight()");
    if (Object.Type <= 0) return;
    DrawObject(Surface, x, y, OBJECT_BOX_SIZE, Object, BackgroundColour, {x, y, Width, Height},
               SkinProperties.ObjectCount, false);
}
PASS_ON(Surface)
