/*
 * Lays out the panel's body and refills it from the last figures received. The constructor builds
 * the children with start values, and update() replaces these once the player's creature record
 * exists. The bars and the open-situations text are kept and changed in place, while setSkull
 * deletes and rebuilds the skull and its days text. The composite holds the children; the members
 * only refer to them, for updates and for the mouse tests. Frames and troughs are no children but
 * are painted beneath them on each draw, even while minimised.
 */
#include "panels/unjust_points_body.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"
#include "panels/unjust_points_bar.h"
#include "world/creature.h"
#include "world/player.h"

namespace {
constexpr int UNJUST_POINTS_BODY_BODY_WIDTH = 176, BODY_HEIGHT = 52;
constexpr TTextStyle TEXT_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr TRectangle OPEN_TEXT{4, 5, 50, 10}, DAYS_TEXT{4, 37, 50, 10};
constexpr int SKULL_FRAME_X = 20, SKULL_FRAME_Y = 19, SKULL_X = 22, SKULL_Y = 21;
constexpr int UNJUST_POINTS_BODY_FRAME_SKIN = 449, TROUGH_SKIN = 448;
// Bars, troughs and skull frames share ROW_PITCH, so a row moves as a whole: the bars start at y
// 4, 21 and 38, the troughs at 7, 24 and 41.
constexpr int UNJUST_POINTS_BODY_BAR_X = 64, UNJUST_POINTS_BODY_BAR_Y = 4, UNJUST_POINTS_BODY_BAR_WIDTH = 99,
              ROW_PITCH = 17;
constexpr int TROUGH_X = 78, TROUGH_Y = 7, BAR_FRAME_X = 150, BAR_FRAME_Y = 2;
constexpr int RED_SKULL = 300, BLACK_SKULL = 301;
constexpr int PK_RED = 4, PK_BLACK = 5;
constexpr int UNJUST_POINTS_BODY_HELP_CONTEXT = 23;

void DrawWhole(int Surface, int x, int y, int Skin) {
    DrawSkin(Surface, x, y, SkinWidth(Skin), SkinHeight(Skin), Skin, 0, 0);
}

// Kills left above 2 green, 2 yellow, fewer red.
int KillsColor(int KillsLeft) { return KillsLeft > 2 ? 0 : KillsLeft == 2 ? 1 : 2; }

// The right and bottom edges lie outside: a bar at x 64 with width 99 takes 64 to 162. Null counts
// as not hit, which covers the skull and its days while there are none.
bool Inside(CGUIComponent* Child, int x, int y) {
    if (Child == nullptr) return false;
    const TRectangle R = Child->getRect();
    return x >= R.x && x < R.x + R.width && y >= R.y && y < R.y + R.height;
}
}  // namespace

CUnjustPointsWindowBody::CUnjustPointsWindowBody() {
    auto Text = std::make_unique<CGUITextRectangle>(TEXT_STYLE, "", false, OPEN_TEXT.x, OPEN_TEXT.y, OPEN_TEXT.width,
                                                    OPEN_TEXT.height);
    // Taken before release() empties the unique_ptr; the composite holds the child from then on.
    OpenSituations = Text.get();
    appendChild(Text.release());
    setOpenSituations(3);
    setSkull(RED_SKULL, 3);
    for (int Frame = 0; Frame < 3; ++Frame) {
        auto Bar = std::make_unique<CUnjustPointsBar>(
            TRectangle{UNJUST_POINTS_BODY_BAR_X, UNJUST_POINTS_BODY_BAR_Y + ROW_PITCH * Frame,
                       UNJUST_POINTS_BODY_BAR_WIDTH, SkinHeight(RED_SKULL)},
            Frame);
        Bars[Frame] = Bar.get();
        appendChild(Bar.release());
    }
    setSize(UNJUST_POINTS_BODY_BODY_WIDTH, BODY_HEIGHT);
    // The override below does not call the base's update(), so that one is run by name first.
    CGUIContentBody::update();
    update();
}

int CUnjustPointsWindowBody::getMinimumHeight() { return BODY_HEIGHT; }

void CUnjustPointsWindowBody::setOpenSituations(int Count) {
    OpenSituations->setText(("Open: " + std::to_string(Count)).c_str(), false);
}

// The old children go first and their pointers are cleared at once, so that with Skin 0 neither
// the mouse test nor the next call meets a deleted child.
void CUnjustPointsWindowBody::setSkull(int Skin, int Days) {
    if (Skull != nullptr) deleteChild(Skull);
    if (SkullDays != nullptr) deleteChild(SkullDays);
    Skull = nullptr;
    SkullDays = nullptr;
    SkullSkin = Skin;
    if (Skin == 0) return;
    auto Icon = std::make_unique<CGUISkinDisplay>(SKULL_X, SKULL_Y, Skin);
    const std::string Text = std::to_string(Days) + (Days == 1 ? " day" : " days");
    auto DaysText = std::make_unique<CGUITextRectangle>(TEXT_STYLE, Text.c_str(), false, DAYS_TEXT.x, DAYS_TEXT.y,
                                                        DAYS_TEXT.width, DAYS_TEXT.height);
    Skull = Icon.get();
    appendChild(Icon.release());
    SkullDays = DaysText.get();
    appendChild(DaysText.release());
}

void CUnjustPointsWindowBody::update() try {
    // Without a player or its record everything stays as it was, at first the constructor's
    // values.
    if (PlayerID == 0) return;
    const TCreature* Self = GetCreature(PlayerID);
    if (Self == nullptr) return;
    setOpenSituations(OpenPvPSituations);
    // UnjustifiedPoints holds a pair for each time frame, the percent and then the kills left:
    // frame 1 reads entries 2 and 3. Entry 6, behind the three pairs, is the skull's remaining
    // days.
    for (int Frame = 0; Frame < 3; ++Frame) {
        // A percent beyond the bar's ends is drawn at the nearest end.
        Bars[Frame]->setValue(UnjustifiedPoints[2 * Frame]);
        Bars[Frame]->setColor(KillsColor(UnjustifiedPoints[2 * Frame + 1]));
    }
    const bool TimedSkull = Self->PKFlag == PK_RED || Self->PKFlag == PK_BLACK;
    if (TimedSkull)
        setSkull(Self->PKFlag == PK_RED ? RED_SKULL : BLACK_SKULL, UnjustifiedPoints[6]);
    else
        setSkull(0, 0);
    // A full bar brings the next skull: black for a player who already bears a red or black one,
    // red for the others.
    for (CUnjustPointsBar* Bar : Bars) Bar->setIcons(0, TimedSkull ? BLACK_SKULL : RED_SKULL);
}
PASS_ON()

void CUnjustPointsWindowBody::draw(int Surface, int x, int y) try {
    DrawWhole(Surface, x + SKULL_FRAME_X, y + SKULL_FRAME_Y, UNJUST_POINTS_BODY_FRAME_SKIN);
    for (int Row = 0; Row < 3; ++Row) {
        DrawWhole(Surface, x + TROUGH_X, y + TROUGH_Y + ROW_PITCH * Row, TROUGH_SKIN);
        DrawWhole(Surface, x + BAR_FRAME_X, y + BAR_FRAME_Y + ROW_PITCH * Row, UNJUST_POINTS_BODY_FRAME_SKIN);
    }
    if (!isMinimized()) CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

void CUnjustPointsWindowBody::handleMouseIdle(int x, int y) try {
    if (Inside(OpenSituations, x, y)) {
        GuiHooks().SetTooltipText("Open PvP situations");
        return;
    }
    if (Inside(Skull, x, y) || Inside(SkullDays, x, y)) {
        GuiHooks().SetTooltipText("Remaining skull time");
        return;
    }
    for (CUnjustPointsBar* Bar : Bars)
        if (Inside(Bar, x, y)) {
            // The bar expects the mouse relative to its own corner: x 70 on a bar at 64 becomes 6.
            Bar->handleMouseIdle(x - Bar->getRect().x, y - Bar->getRect().y);
            return;
        }
}
PASS_ON(x, y)

bool CUnjustPointsWindowBody::handleHelp(int, int) try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    GuiHooks().SetHelpContext(UNJUST_POINTS_BODY_HELP_CONTEXT);
    // The negated offsets lead from the body's corner back to the parent's, so the help rectangle
    // covers the whole window; hence the check for a parent above.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON()
