/*
 * Shows the blessing as one of two skins and explains it in the tooltip. Both follow the one flag
 * that setBlessed() takes over.
 */
#include "panels/blessing_icon.h"

#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "world/player.h"

namespace {
constexpr int BLESSED_SKIN = 423, EXPIRED_SKIN = 424;
constexpr int BLESSING_ICON_HELP_CONTEXT = 5;
constexpr const char* BLESSED_TEXT =
    "You are blessed with the Adventurer's Blessing.\nYou are protected from any loss in a PvP death,\nuntil you "
    "reach Level 21 or attack another player.";
constexpr const char* EXPIRED_TEXT = "The Adventurer's Blessing has expired.";
}  // namespace

// Tests a single bit, so other blessings held at the same time make no difference.
bool IsAdventurerBlessed() { return (PlayerBlessings & BLESSING_ADVENTURER) != 0; }

CBlessingIcon::CBlessingIcon(int X, int Y, bool _Blessed)
    : CGUISkinDisplay(X, Y, _Blessed ? BLESSED_SKIN : EXPIRED_SKIN), Blessed(_Blessed) {}

// Flag and skin change together: the tooltip reads the flag, so setting the skin alone would leave
// picture and text in disagreement.
void CBlessingIcon::setBlessed(bool _Blessed) {
    Blessed = _Blessed;
    setSkin(Blessed ? BLESSED_SKIN : EXPIRED_SKIN);
}

void CBlessingIcon::handleMouseIdle(int, int) { GuiHooks().SetTooltipText(Blessed ? BLESSED_TEXT : EXPIRED_TEXT); }

bool CBlessingIcon::handleHelp(int, int) {
    GuiHooks().SetHelpContext(BLESSING_ICON_HELP_CONTEXT);
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
