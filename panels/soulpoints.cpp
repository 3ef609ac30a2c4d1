/*
 * Prints the label and the player's current soul points at the places the skin's layout gives, and
 * answers the pointer with a fixed tooltip and one of two help contexts, chosen by the size given
 * at construction.
 */
#include "panels/soulpoints.h"

#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "world/player.h"

namespace {
constexpr int SOULPOINTS_LARGE_HELP = 6, SOULPOINTS_SMALL_HELP = 7;
constexpr const char* SOULPOINTS_TOOLTIP =
    "Soul Points: Necessary for supply spells, creating runes\nand enchanting. You can regain them by killing "
    "monsters\nor sleeping in a bed.";
}  // namespace

CSoulpoints::CSoulpoints(bool _Large) : Large(_Large) {}

void CSoulpoints::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "destx>=0", x);
    CHECK_AS(y >= 0, "desty>=0", y);
    const auto& Layout = SkinProperties.Soulpoints;
    // Room for any 32-bit number: "-2147483648" takes 11 characters and the final zero.
    char Value[16];
    FormatBounded(Value, sizeof Value, "%d", PlayerSoulPoints);
    PrintText(Surface, x + Layout.Label.x, y + Layout.Label.y, Layout.LabelText, "Soul:");
    PrintText(Surface, x + Layout.Value.x, y + Layout.Value.y, Layout.ValueText, Value);
}
PASS_ON(x, y)

void CSoulpoints::handleMouseIdle(int, int) { GuiHooks().SetTooltipText(SOULPOINTS_TOOLTIP); }

bool CSoulpoints::handleHelp(int, int) {
    GuiHooks().SetHelpContext(Large ? SOULPOINTS_LARGE_HELP : SOULPOINTS_SMALL_HELP);
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
