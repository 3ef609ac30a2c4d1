/*
 * Draws a bar between two icons, filled by the share of Value between Minimum and Maximum, and
 * offers a tooltip with the kills left in its time frame. setColor chooses the fill skin and
 * setIcons the icons; a right icon must be set before the first draw, which checks for it.
 */
#include "panels/unjust_points_bar.h"

#include <algorithm>

#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"
#include "world/player.h"

namespace {
constexpr int FILL_SKINS[] = {445, 446, 447};
constexpr int UNJUST_POINTS_BAR_ICON_GAP = 3, UNJUST_POINTS_BAR_BAR_HEIGHT = 5, FILL_HEIGHT = 3;

// A skin number out of range, or a skin table not there yet, counts as size 0, so the layout still
// works.
int IconSkinWidth(int Skin) { return Skin > 0 && Skins != nullptr && Skin < NumberOfSkins ? Skins[Skin].width : 0; }
int IconSkinHeight(int Skin) { return Skin > 0 && Skins != nullptr && Skin < NumberOfSkins ? Skins[Skin].height : 0; }
}  // namespace

CUnjustPointsBar::CUnjustPointsBar(TRectangle Rectangle, int _TimeFrame) : TimeFrame(_TimeFrame) {
    setOffset(Rectangle.x, Rectangle.y);
    setSize(Rectangle.width, Rectangle.height);
}

void CUnjustPointsBar::setColor(int BarColor) try {
    // Guards the index into the three fill skins.
    CHECK_AS(In(BarColor, 0, 2), "Invalid bar color", BarColor);
    FillSkin = FILL_SKINS[BarColor];
}
PASS_ON(BarColor)

void CUnjustPointsBar::setValue(int _Value) { Value = std::clamp(_Value, Minimum, Maximum); }

void CUnjustPointsBar::setIcons(int _LeftIcon, int _RightIcon) {
    LeftIcon = _LeftIcon;
    RightIcon = _RightIcon;
}

void CUnjustPointsBar::draw(int Surface, int x, int y) try {
    drawBar(Surface, x, y, Width, Height, LeftIcon, RightIcon);
}
PASS_ON(x, y)

void CUnjustPointsBar::drawBar(int Surface, int x, int y, int w, int, int LeftSkin, int RightSkin) try {
    CHECK_AS(RightSkin != 0, "RightSkull != EMPTY");
    // The wider icon's width is reserved at both ends, so the bar stays centred even without a
    // left icon.
    const int IconWidth = std::max(IconSkinWidth(LeftSkin), IconSkinWidth(RightSkin));
    const int IconHeight = std::max(IconSkinHeight(LeftSkin), IconSkinHeight(RightSkin));
    if (LeftSkin != 0) DrawSkin(Surface, x, y, IconSkinWidth(LeftSkin), IconSkinHeight(LeftSkin), LeftSkin, 0, 0);
    DrawSkin(Surface, x + w - IconWidth, y, IconSkinWidth(RightSkin), IconSkinHeight(RightSkin), RightSkin, 0, 0);
    const int BarX = x + IconWidth + UNJUST_POINTS_BAR_ICON_GAP;
    const int BarWidth = w - 2 * IconWidth - 2 * UNJUST_POINTS_BAR_ICON_GAP;
    // For icons 11 high this gives 5 - 2 + 1 = 4, so the fill covers rows 4 to 6, around the
    // middle row 5.
    const int BarY = y + static_cast<int>(IconHeight * 0.5) - UNJUST_POINTS_BAR_BAR_HEIGHT / 2 + 1;
    const double Share = static_cast<double>(Value - Minimum) / (Maximum - Minimum);
    // With a width of 100 and icons 11 wide, the bar is 100 - 22 - 6 = 72 and its inside 70; half
    // the range fills 35. Fractions are cut, so 1 of 100 gives 0 and draws nothing.
    const int Fill = static_cast<int>((BarWidth - 2) * Share);
    if (Fill > 0) DrawSkin(Surface, BarX + 1, BarY, Fill, FILL_HEIGHT, FillSkin, 0, 0);
}
PASS_ON(LeftSkin, RightSkin)

std::string CUnjustPointsBar::getTooltip() const {
    static const char* const FRAMES[] = {"24 hours", "7 days", "30 days"};
    const bool Known = In(TimeFrame, 0, 2);
    // Each time frame has two entries and the second is read here: 1, 3 or 5 for frames 0, 1 and
    // 2. An unknown frame reads nothing and reports 0.
    const int Kills = Known ? UnjustifiedPoints[2 * TimeFrame + 1] : 0;
    return std::string("UPs gained in ") + (Known ? FRAMES[TimeFrame] : "unknown time frame") + ". " +
           std::to_string(Kills) + " full " + (Kills == 1 ? "kill" : "kills") + " left.";
}

void CUnjustPointsBar::handleMouseIdle(int, int) try {
    // Held in a member because c_str() points into it: a local string would be gone when this
    // method returns.
    Tooltip = getTooltip();
    GuiHooks().SetTooltipText(Tooltip.c_str());
}
PASS_ON()
