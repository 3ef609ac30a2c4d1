/*
 * Prints the label and the player's free capacity at the places the skin layout gives. The number
 * is fetched and rounded at each drawing, so nothing has to tell this element about a change.
 */
#include "panels/capacity.h"

#include <cstdint>

#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "world/player.h"

namespace {
constexpr int CAPACITY_LARGE_HELP = 8, CAPACITY_SMALL_HELP = 9;
constexpr const char* CAPACITY_TOOLTIP = "Capacity: The amount of weight you are able to carry.";
}  // namespace

CCapacity::CCapacity(bool _Large) : Large(_Large) {}

int CCapacity::getShownCapacity() {
    // The server's number is unsigned: a value past the int range still counts up, not down.
    const std::int64_t Hundredths = static_cast<std::uint32_t>(GetPlayerFreeCapacity());
    // Adding half an ounce before the division rounds to the nearest: 1249 gives 12, 1250 gives
    // 13. The sum is 64 bits wide, so it can't wrap near the top; the largest result, 42949673,
    // fits an int and the 16-character buffer in draw().
    return static_cast<int>((Hundredths + 50) / 100);
}

void CCapacity::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "destx>=0", x);
    CHECK_AS(y >= 0, "desty>=0", y);
    const auto& Layout = SkinProperties.Capacity;
    char Value[16];
    FormatBounded(Value, sizeof Value, "%d", getShownCapacity());
    PrintText(Surface, x + Layout.Label.x, y + Layout.Label.y, Layout.LabelText, "Cap:");
    PrintText(Surface, x + Layout.Value.x, y + Layout.Value.y, Layout.ValueText, Value);
}
PASS_ON(x, y)

void CCapacity::handleMouseIdle(int, int) { GuiHooks().SetTooltipText(CAPACITY_TOOLTIP); }

bool CCapacity::handleHelp(int, int) {
    GuiHooks().SetHelpContext(Large ? CAPACITY_LARGE_HELP : CAPACITY_SMALL_HELP);
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
