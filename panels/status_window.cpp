/*
 * Draws each bar as a fixed background with a second skin over it, as wide as the value's share of
 * the maximum. update() fills the drawing list with icons and backgrounds, which the base class
 * draws first; draw() then adds the highlight frame, the numbers and the bars on top.
 */
#include "panels/status_window.h"

#include <string>

#include "app/screen_parts.h"
#include "app/tutorial_hints.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "graphics/font.h"
#include "graphics/surface.h"
#include "graphics/text_style.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"
#include "world/player.h"

namespace {
constexpr int STATUS_WINDOW_WIDTH = 176, STATUS_WINDOW_HEIGHT = 32;
constexpr int STATUS_BAR_X = 26, STATUS_BAR_WIDTH = 90, STATUS_BAR_HEIGHT = 11;
constexpr int HITPOINTS_BAR_Y = 4, MANA_BAR_Y = 17;
constexpr int NUMBER_X = 127, HITPOINTS_NUMBER_Y = 5, MANA_NUMBER_Y = 18;
constexpr int HITPOINTS_ICON = 154, HITPOINTS_BACK = 155, HITPOINTS_BAR = 156;
constexpr int MANA_ICON = 157, MANA_BACK = 158, MANA_BAR = 159;
constexpr int ICON_X = 9, HITPOINTS_ICON_Y = 5, MANA_ICON_Y = 18;
constexpr int STATUS_HELP_CONTEXT = 1;
constexpr TTextStyle NUMBER_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr TColor BLINK_FRAME_COLOR{255, 160, 0};

void DrawBar(int Surface, int x, int y, int Value, int Maximum, int Skin) {
    DrawSkin(Surface, x, y, GetStatusBarWidth(Value, Maximum), SkinHeight(Skin), Skin, 0, 0);
}
}  // namespace

// After the two tests 0 < Value < Maximum holds, so the division never meets a zero. 45 of 200
// gives 45 * 90 / 200 = 20 pixels, rounded down; 1 of 200 gives 0, so a very small value shows no
// bar.
int GetStatusBarWidth(int Value, int Maximum) {
    if (Value >= Maximum) return STATUS_BAR_WIDTH;
    if (Value <= 0) return 0;
    // Multiplied in 64 bits: a 32-bit product would overflow from a value of 23860930 on.
    return static_cast<int>(static_cast<long long>(Value) * STATUS_BAR_WIDTH / Maximum);
}

CStatusWindow::CStatusWindow() : CSimpleContentWindow(STATUS_WINDOW, true) {
    // The four entries have to exist before update() writes them.
    allocateDrawingList(4);
    setSize(STATUS_WINDOW_WIDTH, STATUS_WINDOW_HEIGHT);
    update();
}

void CStatusWindow::update() {
    CSimpleContentWindow::update();
    DrawingList[0] = {HITPOINTS_ICON, ICON_X, HITPOINTS_ICON_Y, SkinWidth(HITPOINTS_ICON), SkinHeight(HITPOINTS_ICON)};
    DrawingList[1] = {MANA_ICON, ICON_X, MANA_ICON_Y, SkinWidth(MANA_ICON), SkinHeight(MANA_ICON)};
    // The backgrounds keep the fixed bar size that GetStatusBarWidth() counts with, while the
    // icons above take theirs from the skin.
    DrawingList[2] = {HITPOINTS_BACK, STATUS_BAR_X, HITPOINTS_BAR_Y, STATUS_BAR_WIDTH, STATUS_BAR_HEIGHT};
    DrawingList[3] = {MANA_BACK, STATUS_BAR_X, MANA_BAR_Y, STATUS_BAR_WIDTH, STATUS_BAR_HEIGHT};
}

void CStatusWindow::draw(int Surface, int x, int y) try {
    CSimpleContentWindow::draw(Surface, x, y);
    // Zero means no highlight, and the first drawing after the end time sets it back to zero.
    // Until then the frame shows only in blink phase 1; without a blink hook there is no frame.
    if (StatusHighlightUntil != 0) {
        if (StatusHighlightUntil < GetMilliseconds())
            StatusHighlightUntil = 0;
        else if (GuiHooks().GetBlinkPhase != nullptr && GuiHooks().GetBlinkPhase() == 1)
            GetCurrentSurface()->drawFrame(Surface, x, y, Width, Height, 1, BLINK_FRAME_COLOR.R, BLINK_FRAME_COLOR.G,
                                           BLINK_FRAME_COLOR.B);
    }
    const int HitPoints = GetPlayerHitPoints(), MaxHitPoints = GetPlayerMaxHitPoints();
    const int Mana = GetPlayerMana(), MaxMana = GetPlayerMaxMana();
    PrintText(Surface, x + NUMBER_X, y + HITPOINTS_NUMBER_Y, NUMBER_STYLE, std::to_string(HitPoints).c_str());
    PrintText(Surface, x + NUMBER_X, y + MANA_NUMBER_Y, NUMBER_STYLE, std::to_string(Mana).c_str());
    CHECK_AS(x + STATUS_BAR_X >= 0, "x+SkinProperties.StatusWindow.HitpointsBar.x>=0", x);
    CHECK_AS(y + HITPOINTS_BAR_Y >= 0, "y+SkinProperties.StatusWindow.HitpointsBar.y>=0", y);
    DrawBar(Surface, x + STATUS_BAR_X, y + HITPOINTS_BAR_Y, HitPoints, MaxHitPoints, HITPOINTS_BAR);
    CHECK_AS(x + STATUS_BAR_X >= 0, "x+SkinProperties.StatusWindow.ManaBar.x>=0", x);
    CHECK_AS(y + MANA_BAR_Y >= 0, "y+SkinProperties.StatusWindow.ManaBar.y>=0", y);
    DrawBar(Surface, x + STATUS_BAR_X, y + MANA_BAR_Y, Mana, MaxMana, MANA_BAR);
}
PASS_ON(x, y)

bool CStatusWindow::handleHelp(int, int) {
    GuiHooks().SetHelpContext(STATUS_HELP_CONTEXT);
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
