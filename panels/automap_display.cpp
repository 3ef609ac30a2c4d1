/*
 * Paints the small map into a surface of its own and copies that surface to the screen on each
 * draw. The position, zoom and redraw flag live in the parent window; draw() consults them along
 * with the shared change flag and the blink state to decide on a rebuild. Clicks use the reverse
 * mapping from pixels to fields to start a walk or to fill the data of a context menu. A view that
 * was moved by hand lasts until the map centre changes.
 */
#include "panels/automap_display.h"

#include <memory>

#include "appstate/message_queue.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "graphics/surface.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"
#include "net/client_messages.h"
#include "panels/automap_window.h"
#include "world/creature_walk.h"
#include "world/map.h"
#include "world/player_walk.h"

namespace {
constexpr int SIZE = AUTOMAP_DISPLAY_SIZE;
constexpr int HALF = SIZE / 2;
constexpr int MARK_SKIN = 79;  // + the mark's type
constexpr int MARK_BLINK_SKIN = 99;
constexpr int MARK_BOX = 11, MARK_BLINK_BOX = 15;
constexpr int MARK_REACH = 5;  // pixels around a mark's place that find it
constexpr int AUTOMAP_DISPLAY_WHEEL_FORWARD = 1, AUTOMAP_DISPLAY_WHEEL_BACKWARD = 2;
constexpr TRect PICTURE{0, 0, SIZE, SIZE};
constexpr TColor WHITE{255, 255, 255}, BLACK{0, 0, 0};

// Every mark of the four blocks around the view's top-left field (ox, oy) on floor z, block columns outer, rows
// inner, in storage order; Visit answers true to stop.
template <typename Visitor>
bool VisitMarks(int ox, int oy, int z, bool Backwards, Visitor Visit) {
    // One buffer serves all four blocks, so a mark is valid only during its visit and must be
    // copied to be kept.
    TDynamicArray<TAutomapMark> Marks{0, 0, 10};
    for (int bx = ox / AUTOMAP_BLOCK_SIZE; bx <= ox / AUTOMAP_BLOCK_SIZE + 1; ++bx)
        for (int by = oy / AUTOMAP_BLOCK_SIZE; by <= oy / AUTOMAP_BLOCK_SIZE + 1; ++by) {
            int Count = 0;
            GetAutomapMarks(bx, by, z, Marks, Count);
            for (int n = 0; n < Count; ++n) {
                // Backwards reverses the order within a block, not the order of the blocks.
                const TAutomapMark& Mark = Marks.at(Backwards ? Count - 1 - n : n);
                // Position (0, 0) stands for no mark, the same value getMarkAt returns when it
                // finds nothing.
                if (Mark.x == 0 && Mark.y == 0) continue;
                if (Visit(Mark)) return true;
            }
        }
    return false;
}
}  // namespace

CAutomapDisplay::CAutomapDisplay(CAutomapWindow* _Window) : Window(_Window) { setSize(SIZE, SIZE); }

void CAutomapDisplay::getFieldAt(int x, int y, int& FieldX, int& FieldY, int& FieldZ) {
    // While the view follows the player, ViewX to ViewZ may be old, so they are refreshed before
    // use.
    Window->takePlayerPosition();
    // A field is Zoom / 2 pixels wide. Ten pixels right of the centre are 20 fields at zoom 1, 10
    // at zoom 2 and 2 at zoom 8.
    FieldX = (x - Width / 2) * 2 / Window->Zoom + Window->ViewX;
    FieldY = (y - Height / 2) * 2 / Window->Zoom + Window->ViewY;
    FieldZ = Window->ViewZ;
}

void CAutomapDisplay::buildPicture(int X, int Y, int Z, int PlayerX, int PlayerY, int PlayerZ) try {
    CSurface* Engine = GetCurrentSurface();
    const int Zoom = Window->Zoom;
    // At zoom 1 a pixel stands for two fields and only one of them is sampled. Rounding to even
    // positions keeps the same fields sampled as the player steps: 101 becomes 100.
    if (Zoom == 1) X -= X % 2, Y -= Y % 2;
    static std::uint8_t Pixels[SIZE * SIZE * 3];
    // Columns of the picture map to fields the same way in every row, and rows the same way in every column.
    int FieldXs[SIZE], FieldYs[SIZE];
    for (int i = 0; i < SIZE; ++i) {
        // At zoom 2 and X 100, column 0 gives (200 + 1 + 0 - 106) / 2 = 47 and column 53 gives
        // 100, the centre.
        FieldXs[i] = (Zoom * X + Zoom / 2 + 2 * i - SIZE) / Zoom;
        FieldYs[i] = (Zoom * Y + Zoom / 2 + 2 * i - SIZE) / Zoom;
    }
    for (int j = 0; j < SIZE; ++j) {
        std::uint8_t* Row = Pixels + j * SIZE * 3;
        for (int i = 0; i < SIZE; ++i) {
            const TColor Color = GetAutomapFieldColor(FieldXs[i], FieldYs[j], Z);
            Row[3 * i] = Color.R, Row[3 * i + 1] = Color.G, Row[3 * i + 2] = Color.B;
        }
    }
    Engine->writePixels(AUTOMAP_SURFACE, 0, 0, SIZE, SIZE, Pixels, false);

    // A following view has the player in the middle. In a moved view at zoom 4, a player ten
    // fields to the east is drawn at 10 * 4 / 2 + 53 = 73, and the cross is left out on another
    // floor or outside the picture.
    int cx = HALF, cy = HALF;
    bool ShowCross = true;
    if (!Window->FollowPlayer) {
        cx = (PlayerX - Window->ViewX) * Zoom / 2 + HALF;
        cy = (PlayerY - Window->ViewY) * Zoom / 2 + HALF;
        ShowCross = PlayerZ == Window->ViewZ && In(cx, 0, SIZE - 1) && In(cy, 0, SIZE - 1);
    }
    if (ShowCross) {
        // The colour is read at the field the player is already walking to. Ground with full blue,
        // which includes white, gets a black cross so that it stands out.
        const TColor Ground = GetAutomapFieldColor(PlayerX + PreWalkDX, PlayerY + PreWalkDY, PlayerZ);
        const TColor Cross = Ground.B == 255 ? BLACK : WHITE;
        // Each arm is two pixels thick and six long, from -3 to 2, so the cross is centred between
        // pixels.
        for (int k = -3; k <= 2; ++k) {
            Engine->drawPoint(AUTOMAP_SURFACE, cx + k, cy, Cross);
            Engine->drawPoint(AUTOMAP_SURFACE, cx + k, cy - 1, Cross);
            Engine->drawPoint(AUTOMAP_SURFACE, cx, cy + k, Cross);
            Engine->drawPoint(AUTOMAP_SURFACE, cx - 1, cy + k, Cross);
        }
    }

    // Half the picture measured in fields: 106 at zoom 1, 53 at zoom 2, 13 at zoom 8.
    const int m = SIZE / Zoom;
    const int ox = X - m, oy = Y - m;
    VisitMarks(ox, oy, Z, false, [&](const TAutomapMark& Mark) {
        const int px = Zoom * (Mark.x - ox) / 2, py = Zoom * (Mark.y - oy) / 2;
        if (!In(px, 0, SIZE - 1) || !In(py, 0, SIZE - 1)) return false;
        // The blink box goes below the mark, so it must be drawn first. Offsets 7 and 5 centre the
        // 15 and 11 pixel boxes on the same point.
        if (BlinkShown)
            DrawSkinBox(AUTOMAP_SURFACE, px - 7, py - 7, MARK_BLINK_BOX, MARK_BLINK_BOX, MARK_BLINK_SKIN, PICTURE);
        DrawSkinBox(AUTOMAP_SURFACE, px - 5, py - 5, MARK_BOX, MARK_BOX, MARK_SKIN + Mark.Type, PICTURE);
        return false;
    });
}
PASS_ON(X, Y)

void CAutomapDisplay::draw(int Surface, int x, int y) try {
    bool Phase = false;
    if (AutomapBlinkDeadline != 0) {
        // The blink's phase follows the timer ticks and names its next change; its end comes by the clock.
        if (GetPictureMilliseconds() < AutomapBlinkDeadline) {
            Phase = GuiHooks().GetBlinkPhase != nullptr && GuiHooks().GetBlinkPhase() != 0;
            NotePictureChangeAt(AutomapBlinkDeadline);
        } else
            AutomapBlinkDeadline = 0;
    }
    // The blink is part of the built picture, so a change of phase needs a rebuild.
    if (Phase != BlinkShown) {
        BlinkShown = Phase;
        Window->RedrawNeeded = true;
    }

    int px = 0, py = 0, pz = 0;
    GetMapCenter(px, py, pz);
    int X = px, Y = py, Z = pz;
    if (!Window->FollowPlayer) {
        // The anchor is the map centre at the moment the view was detached. Once the centre
        // differs, the player has moved and the view returns to following.
        if (px == Window->AnchorX && py == Window->AnchorY && pz == Window->AnchorZ) {
            X = Window->ViewX, Y = Window->ViewY, Z = Window->ViewZ;
        } else {
            Window->FollowPlayer = true;
            Window->RedrawNeeded = true;
        }
    }

    const bool Changed = AutomapChanged;
    AutomapChanged = false;
    CSurface* Engine = GetCurrentSurface();
    // A lost surface has to be painted again even if nothing on the map has changed.
    if (Changed || Window->RedrawNeeded || Engine->testAndClearLost(AUTOMAP_CONTENTS)) {
        buildPicture(X, Y, Z, px, py, pz);
        Window->RedrawNeeded = false;
    }
    Engine->copyRectangle(Surface, x, y, AUTOMAP_SURFACE, PICTURE);
}
PASS_ON(x, y)

TAutomapMark CAutomapDisplay::getMarkAt(int x, int y) {
    Window->takePlayerPosition();
    const int Zoom = Window->Zoom;
    const int m = SIZE / Zoom;
    const int ox = Window->ViewX - m, oy = Window->ViewY - m;
    TAutomapMark Found;
    // Searches backwards with the same pixel formula as the drawing, so of overlapping marks in
    // one block the one drawn last, on top, is found.
    VisitMarks(ox, oy, Window->ViewZ, true, [&](const TAutomapMark& Mark) {
        const int px = Zoom * (Mark.x - ox) / 2, py = Zoom * (Mark.y - oy) / 2;
        if (!In(px, 0, SIZE - 1) || !In(py, 0, SIZE - 1)) return false;
        // Five pixels to each side match the 11 pixel box of a drawn mark.
        if (px - x > MARK_REACH || x - px > MARK_REACH || py - y > MARK_REACH || y - py > MARK_REACH) return false;
        Found = Mark;
        return true;
    });
    return Found;
}

bool CAutomapDisplay::handleLeftButtonUp(int x, int y, int) try {
    const TAutomapMark Mark = getMarkAt(x, y);
    int tx = 0, ty = 0, tz = 0;
    getFieldAt(x, y, tx, ty, tz);
    // A click near a mark walks to the mark's exact field instead of the field under the pointer.
    if (Mark.x != 0 || Mark.y != 0) tx = Mark.x, ty = Mark.y;
    const int Result = StartAutoWalk(tx, ty, tz, false, false);
    // The path is sent only when the walk can start now; a walk still running is first asked to
    // stop. Other results send nothing.
    if (Result == AUTOWALK_SEND_PATH) SendGoPath();
    if (Result == AUTOWALK_STOP_FIRST) SendStopWalking();
    return true;
}
PASS_ON(x, y)

bool CAutomapDisplay::handleRightButtonUp(int x, int y, int) try {
    // The unique_ptr frees the record if a lookup throws; release() then hands it over with the
    // message.
    auto Record = std::make_unique<TAutomapMenuData>();
    getFieldAt(x, y, Record->X, Record->Y, Record->Z);
    Record->Mark = getMarkAt(x, y);
    PostControlMessage(AUTOMAP_CONTEXT_MENU, Record.release(), 0);
    return true;
}
PASS_ON(x, y)

bool CAutomapDisplay::handleMouseWheel(int, int, int Code) try {
    // Going through the window's events applies its zoom limits and its redraw flag here too.
    if (Code == AUTOMAP_DISPLAY_WHEEL_FORWARD) Window->handleEvent(AUTOMAP_ZOOM_IN);
    if (Code == AUTOMAP_DISPLAY_WHEEL_BACKWARD) Window->handleEvent(AUTOMAP_ZOOM_OUT);
    return true;
}
PASS_ON(Code)
