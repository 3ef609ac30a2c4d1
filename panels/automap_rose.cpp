/*
 * Draws the direction rose and translates a click on it into a scroll direction for the automap
 * window. The hit test divides the picture into a centre and four arms, and the corners between
 * them do nothing. The size comes from the skin, so the skins must be loaded before construction.
 */
#include "panels/automap_rose.h"

#include "foundation/error.h"
#include "graphics/drawing.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"
#include "panels/automap_window.h"

namespace {
constexpr int ARM = 5;  // half the width of an arm and of the centre
}

CAutomapRose::CAutomapRose(CAutomapWindow* _Window) try : Window(_Window) {
    // Checked before the skin table is read with this index.
    CHECK_AS(RoseSkin < NumberOfSkins, "_RoseSkin<NumberOfSkins", RoseSkin);
    setSize(Skins[RoseSkin].width, Skins[RoseSkin].height);
}
PASS_ON()

void CAutomapRose::draw(int Surface, int x, int y) try {
    const TSkin& Skin = Skins[RoseSkin];
    DrawPicture(Surface, x, y, INTERFACE_PICTURE, Skin.x, Skin.y, Skin.width, Skin.height);
}
PASS_ON(x, y)

int CAutomapRose::getDirectionAt(int x, int y) const {
    const int cx = Width / 2, cy = Height / 2;
    const bool MiddleColumn = In(x, cx - ARM, cx + ARM), MiddleRow = In(y, cy - ARM, cy + ARM);
    int Direction = -1;
    // The areas share their border lines, and later tests win: at y = cy - 5 in the middle column
    // both centre and north match, and north is returned.
    if (MiddleColumn && MiddleRow) Direction = SCROLL_CENTRE;
    if (MiddleColumn && In(y, 0, cy - ARM)) Direction = SCROLL_NORTH;
    if (MiddleColumn && In(y, cy + ARM, Height)) Direction = SCROLL_SOUTH;
    if (In(x, 0, cx - ARM) && MiddleRow) Direction = SCROLL_WEST;
    if (In(x, cx + ARM, Width) && MiddleRow) Direction = SCROLL_EAST;
    return Direction;
}

bool CAutomapRose::handleLeftButtonUp(int x, int y, int) try {
    const int Direction = getDirectionAt(x, y);
    // A click in a corner gives -1; it counts as handled but scrolls nothing.
    if (Direction >= 0) Window->scroll(Direction);
    return true;
}
PASS_ON(x, y)

void CAutomapRose::handleMouseIdle(int, int) {
    if (GuiHooks().SetTooltipText != nullptr) GuiHooks().SetTooltipText("Scroll automap (Alt+Cursor)");
}
