/*
 * Builds the automap panel and keeps its view state: zoom, shown position and whether it follows
 * the player. Buttons, key shortcuts and the mouse wheel arrive as events in handleEvent, while
 * the rose calls scroll() directly. Both change the state and set RedrawNeeded, which the display
 * child reads on its next draw. Scrolling or changing the floor detaches the view from the player;
 * zooming does not.
 */
#include "panels/automap_window.h"

#include <memory>

#include "app/help.h"
#include "app/screen_parts.h"
#include "appstate/preferences.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "gui/button.h"
#include "gui/gui_hooks.h"
#include "gui/key_shortcut.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/text_button.h"
#include "panels/automap_display.h"
#include "panels/automap_rose.h"
#include "world/map.h"

namespace {
constexpr int AUTOMAP_WINDOW_WIDTH = 176, AUTOMAP_WINDOW_HEIGHT = 117;
constexpr int FRAME_X = 8, AUTOMAP_FRAME_Y = 4, AUTOMAP_FRAME_SIZE = 108;
constexpr int AUTOMAP_TOP_EDGE = 10, AUTOMAP_BOTTOM_EDGE = 9, AUTOMAP_LEFT_EDGE = 12, AUTOMAP_RIGHT_EDGE = 11;
constexpr int DISPLAY_X = 9, DISPLAY_Y = 5;
constexpr int ROSE_X = 124, ROSE_Y = 5;
constexpr int AUTOMAP_LOWEST_FLOOR = 15;
constexpr int SCROLL_FIELDS = 24;  // at zoom 1; divided by the zoom
constexpr int AUTOMAP_TOOLTIP_LENGTH = 100;

struct TShortcut {
    int Key;
    int Event;
};
constexpr TShortcut AUTOMAP_SHORTCUTS[] = {
    {0x912, AUTOMAP_ZOOM_OUT},    {0x913, AUTOMAP_ZOOM_IN},      {0x914, AUTOMAP_FLOOR_UP},
    {0x915, AUTOMAP_FLOOR_DOWN},  {0x90C, AUTOMAP_SCROLL_NORTH}, {0x90D, AUTOMAP_SCROLL_WEST},
    {0x90E, AUTOMAP_SCROLL_EAST}, {0x90F, AUTOMAP_SCROLL_SOUTH},
};

struct TImageButton {
    int Up, Down;
    const char* Tooltip;
    int x, y;
    int Event;
};
constexpr TImageButton AUTOMAP_BUTTONS[] = {
    {69, 70, "Zoom out (Alt+Home)", 124, 50, AUTOMAP_ZOOM_OUT},
    {71, 72, "Show higher floor (Alt+PageUp)", 147, 50, AUTOMAP_FLOOR_UP},
    {67, 68, "Zoom in (Alt+End)", 124, 71, AUTOMAP_ZOOM_IN},
    {73, 74, "Show lower floor (Alt+PageDown)", 147, 71, AUTOMAP_FLOOR_DOWN},
};

// Only these values work with the doubling and halving in handleEvent, whose limits test for
// exactly 8 and 1.
bool IsZoom(int Zoom) { return Zoom == 1 || Zoom == 2 || Zoom == 4 || Zoom == 8; }
}  // namespace

CAutomapWindow::CAutomapWindow() : CSimpleContentWindow(AUTOMAP_WINDOW, true) {
    // A stored zoom outside the allowed set falls back to 2, since the zoom is used as a divisor.
    Zoom = IsZoom(Preferences.AutomapZoom) ? Preferences.AutomapZoom : 2;
    auto NewDisplay = std::make_unique<CAutomapDisplay>(this);
    NewDisplay->setOffset(DISPLAY_X, DISPLAY_Y);
    // The child list takes the display over; this pointer is kept for the tooltip's mark lookup.
    Display = NewDisplay.get();
    appendChild(NewDisplay.release());
    auto Rose = std::make_unique<CAutomapRose>(this);
    Rose->setOffset(ROSE_X, ROSE_Y);
    appendChild(Rose.release());
    for (const TImageButton& Button : AUTOMAP_BUTTONS)
        appendChild(
            new CGUIButton(Button.Up, Button.Down, Button.Tooltip, false, Button.x, Button.y, this, Button.Event));
    appendChild(new CGUITextButton(124, 92, "Centre", this, AUTOMAP_CENTRE, "Centre around player"));
    // Makes room for the four frame edges, which update() writes by index.
    allocateDrawingList(4);
    setSize(AUTOMAP_WINDOW_WIDTH, AUTOMAP_WINDOW_HEIGHT);
    for (const TShortcut& Shortcut : AUTOMAP_SHORTCUTS) AddKeyShortcut(Shortcut.Key, this, Shortcut.Event);
    update();
}

CAutomapWindow::~CAutomapWindow() {
    Preferences.AutomapZoom = Zoom;
    // The shortcuts were registered with this window as their target, so they must go before it
    // does.
    for (const TShortcut& Shortcut : AUTOMAP_SHORTCUTS) RemoveKeyShortcut(Shortcut.Key);
}

void CAutomapWindow::update() try {
    CSimpleContentWindow::update();
    // The four edges form a frame of 108 pixels around the 106 pixel display, one pixel outside
    // it. The right edge starts at 8 + 108 - 1 = 115 and the bottom edge at 4 + 108 - 1 = 111.
    DrawingList[0] = {AUTOMAP_TOP_EDGE, FRAME_X, AUTOMAP_FRAME_Y, AUTOMAP_FRAME_SIZE, SkinHeight(AUTOMAP_TOP_EDGE)};
    DrawingList[1] = {AUTOMAP_LEFT_EDGE, FRAME_X, AUTOMAP_FRAME_Y, SkinWidth(AUTOMAP_LEFT_EDGE), AUTOMAP_FRAME_SIZE};
    DrawingList[2] = {AUTOMAP_RIGHT_EDGE, FRAME_X + AUTOMAP_FRAME_SIZE - 1, AUTOMAP_FRAME_Y,
                      SkinWidth(AUTOMAP_RIGHT_EDGE), AUTOMAP_FRAME_SIZE};
    DrawingList[3] = {AUTOMAP_BOTTOM_EDGE, FRAME_X, AUTOMAP_FRAME_Y + AUTOMAP_FRAME_SIZE - 1, AUTOMAP_FRAME_SIZE,
                      SkinHeight(AUTOMAP_BOTTOM_EDGE)};
}
PASS_ON()

void CAutomapWindow::stopFollowing() {
    // A view that is already detached keeps its position and anchor; taking them again would undo
    // earlier scrolling.
    if (!FollowPlayer) return;
    GetMapCenter(ViewX, ViewY, ViewZ);
    // The display compares the anchor with the map centre to notice that the player has moved.
    AnchorX = ViewX, AnchorY = ViewY, AnchorZ = ViewZ;
    FollowPlayer = false;
}

void CAutomapWindow::takePlayerPosition() {
    // Leaves a detached view alone, so callers can use ViewX to ViewZ in both modes.
    if (FollowPlayer) GetMapCenter(ViewX, ViewY, ViewZ);
}

void CAutomapWindow::scroll(int Direction) try {
    if (Direction == SCROLL_CENTRE) {
        // The view fields need no update here, because they are taken from the map centre while
        // following.
        FollowPlayer = true;
        RedrawNeeded = true;
        return;
    }
    if (!In(Direction, SCROLL_NORTH, SCROLL_EAST)) return;
    // Must come before the changes below: it loads the player's position, which would otherwise
    // overwrite them.
    stopFollowing();
    // 24 fields at zoom 1 and 3 at zoom 8, which is 12 pixels on the display at each zoom.
    const int Fields = SCROLL_FIELDS / Zoom;
    if (Direction == SCROLL_NORTH) ViewY -= Fields;
    if (Direction == SCROLL_SOUTH) ViewY += Fields;
    if (Direction == SCROLL_WEST) ViewX -= Fields;
    if (Direction == SCROLL_EAST) ViewX += Fields;
    RedrawNeeded = true;
}
PASS_ON(Direction)

void CAutomapWindow::handleEvent(int Event) try {
    switch (Event) {
        case AUTOMAP_FLOOR_UP:
            stopFollowing();
            // Floors run from 0, the highest, to 15. At either end the floor stays, but the view
            // is detached all the same.
            if (ViewZ != 0) ViewZ -= 1;
            RedrawNeeded = true;
            return;
        case AUTOMAP_FLOOR_DOWN:
            stopFollowing();
            if (ViewZ != AUTOMAP_LOWEST_FLOOR) ViewZ += 1;
            RedrawNeeded = true;
            return;
        case AUTOMAP_CENTRE:
            scroll(SCROLL_CENTRE);
            return;
        case AUTOMAP_ZOOM_IN:
            // Zoom moves through 1, 2, 4 and 8 and stops at the ends without a redraw.
            if (Zoom == 8) return;
            Zoom *= 2;
            RedrawNeeded = true;
            return;
        case AUTOMAP_ZOOM_OUT:
            if (Zoom == 1) return;
            Zoom /= 2;
            RedrawNeeded = true;
            return;
        case AUTOMAP_SCROLL_NORTH:
            return scroll(SCROLL_NORTH);
        case AUTOMAP_SCROLL_EAST:
            return scroll(SCROLL_EAST);
        case AUTOMAP_SCROLL_SOUTH:
            return scroll(SCROLL_SOUTH);
        case AUTOMAP_SCROLL_WEST:
            return scroll(SCROLL_WEST);
        default:
            return;
    }
}
PASS_ON(Event)

void CAutomapWindow::handleMouseIdle(int x, int y) try {
    CSimpleContentWindow::handleMouseIdle(x, y);
    static char Tooltip[AUTOMAP_TOOLTIP_LENGTH];
    // The window's coordinates are shifted to those of the display, where the mark lookup works.
    const TAutomapMark Mark = Display->getMarkAt(x - DISPLAY_X, y - DISPLAY_Y);
    if (Mark.x == 0 || Mark.y == 0 || Mark.Text[0] == 0) return;
    // The mark is a local copy, so its text goes into a static buffer that outlives this call.
    CopyBounded(Tooltip, Mark.Text, sizeof Tooltip);
    if (GuiHooks().SetTooltipText != nullptr) GuiHooks().SetTooltipText(Tooltip);
}
PASS_ON(x, y)

bool CAutomapWindow::handleHelp(int, int) try {
    GuiHooks().SetHelpContext(AUTOMAP_HELP_CONTEXT);
    // The help rectangle starts at the window's own corner and covers all of it.
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
PASS_ON()
