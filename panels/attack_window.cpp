/*
 * Draws the creatures in view as a scrollable list and turns mouse input on a row into server
 * messages or a menu request. Drawing and clicking both find rows through the creature index, the
 * fixed row height and the scroll position, so these must agree. Each draw rebuilds the shared
 * hover creature and notices when the number of creatures has changed, which refreshes the scroll
 * range. A left click first serves a pending action such as use or trade and otherwise falls
 * through to the right-click code, which uses the modifier keys to choose between attack, look and
 * menu.
 */
#include "panels/attack_window.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/input_routing.h"
#include "app/interaction_slots.h"
#include "app/tutorial_hints.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "gui/button_scrollbar.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "world/creature.h"
#include "world/object.h"
#include "world/player.h"

namespace {
constexpr int ATTACK_ROW_HEIGHT = 22;
// Integer division gives 7 pixels, so about three steps move the list by one row.
constexpr int ATTACK_SCROLL_STEP = ATTACK_ROW_HEIGHT / 3;
constexpr int OUTFIT_X = 2, OUTFIT_Y = 2, OUTFIT_SIZE = 18;
constexpr int MARK_X = 1, MARK_Y = 1, MARK_SIZE = 20;
constexpr int ATTACK_NAME_X = 23, ATTACK_NAME_Y = 2, NAME_ROOM = 122;
constexpr int ICON_WIDTH = 11, ATTACK_ICON_GAP = 2, ICON_TOP = 2;
constexpr int ATTACK_BAR_X = 23, ATTACK_BAR_Y = 14, ATTACK_BAR_WIDTH = 122, ATTACK_BAR_HEIGHT = 5;
constexpr int ATTACK_BACKGROUND_SKIN = 7;
constexpr int ATTACK_HELP_CONTEXT = 15;
constexpr int ATTACK_WHEEL_FORWARD = 1, ATTACK_WHEEL_BACKWARD = 2;
// Creature IDs from this value up are refused as trade partners.
constexpr std::uint32_t FIRST_NON_PLAYER = 0x40000000;
constexpr TColor HOVER_COLOR{248, 248, 248};
constexpr TColor ATTACK_COLOR{224, 64, 64}, ATTACK_HOVER_COLOR{248, 164, 164};
constexpr TColor FOLLOW_COLOR{64, 224, 64}, FOLLOW_HOVER_COLOR{180, 248, 180};
constexpr TColor BAR_FRAME_COLOR{0, 0, 0};
constexpr TColor TUTORIAL_FRAME_COLOR{255, 160, 0};
constexpr TColor OUTFIT_BACKGROUND{71, 71, 71};
constexpr TTextStyle COUNT_STYLE{2, {192, 192, 192}, RIGHT_ALIGN};
constexpr TTextStyle ATTACK_NAME_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr int ATTACK_OPAQUE = 255;

// 0 for a value that has no icon.
int CreatureTypeSkin(int Type) { return Type == 3 ? 318 : Type == 4 ? 319 : 0; }
int PvPHelpersSkin(int Helpers) { return Helpers >= 5 ? 317 : 0; }
// Flags 1 to 5 map to skins 312 to 316; other values give no icon.
int GuildSkin(int Flag) { return In(Flag, 1, 5) ? 311 + Flag : 0; }
// Flags 9 and 10 reuse the skins of 7 and 8. Flag 1 shows nothing while the player is in a party.
int PartySkin(int Flag) {
    constexpr int SKINS[] = {0, 303, 304, 305, 306, 307, 308, 309, 310, 309, 310, 311};
    if (!In(Flag, 1, 11)) return 0;
    if (Flag == 1 && IsPlayerInParty()) return 0;
    return SKINS[Flag];
}
int PKSkin(int Flag) { return In(Flag, 1, 6) ? 296 + Flag : 0; }

int CountIcons(const TCreature* Creature) {
    return (Creature->CreatureType == 3 || Creature->CreatureType == 4 ? 1 : 0) + (Creature->PvPHelpers >= 5 ? 1 : 0) +
           (Creature->GUILDFlag > 0 ? 1 : 0) + (Creature->PARTYFlag > 0 ? 1 : 0) + (Creature->PKFlag > 0 ? 1 : 0);
}

// The icons share the name's line, so their width is taken off first. Two icons take 24 pixels,
// which leaves 122 - 2 - 24 = 96 for the name.
int FittingCreatureNameLength(const TCreature* Creature) {
    return GetNumberOfFittingCharacters(ATTACK_NAME_STYLE.FontNumber, Creature->Name,
                                        NAME_ROOM - 2 - GetMarkIconsWidth(Creature), false);
}
}  // namespace

// Gaps lie only between icons: three icons need 3 * 11 + 2 * 2 = 37 pixels, none need 0.
int GetMarkIconsWidth(const TCreature* Creature) {
    const int Icons = CountIcons(Creature);
    return Icons > 0 ? ICON_WIDTH * Icons + ATTACK_ICON_GAP * (Icons - 1) : 0;
}

CAttackWindow::CAttackWindow() {
    auto Bar = std::make_unique<CGUIButtonScrollbar>(0, 0, SkinProperties.Scrollbars.ButtonScrollbarWidth,
                                                     SkinProperties.Scrollbars.ButtonScrollbarMinimumHeight,
                                                     ATTACK_SCROLL_STEP);
    // The raw pointer is kept for later access while release() gives the scrollbar to the child
    // list. It must be set before update(), which reads it.
    Scrollbar = Bar.get();
    appendChild(Bar.release());
    update();
}

// Without this reset the shared hover ID would keep naming a creature after the list is gone.
CAttackWindow::~CAttackWindow() { BattleListHoverCreature = 0; }

void CAttackWindow::setSize(int _Width, int _Height) try {
    const int ScrollbarX = _Width - Scrollbar->getWidth();
    // Checked before anything is resized: the list needs at least one pixel of width beside the
    // scrollbar.
    CHECK_AS(ScrollbarX > 0, "ScrollbarX>0", ScrollbarX);
    CGUIContentBody::setSize(_Width, _Height);
    Scrollbar->setOffset(ScrollbarX, 0);
    Scrollbar->setSize(Scrollbar->getWidth(), _Height);
    update();
}
PASS_ON(_Width, _Height)

int CAttackWindow::getMinimumHeight() { return std::max(ATTACK_ROW_HEIGHT, Scrollbar->getMinimumHeight()); }

// Five creatures need 5 * 22 + 1 = 111 pixels.
int CAttackWindow::getContentHeight() { return CountCreaturesInView() * ATTACK_ROW_HEIGHT + 1; }

int CAttackWindow::getPreferredHeight() {
    // A stored height of 0 counts as none, and the list then asks for room for all its rows.
    // Either way the result is not below the minimum height.
    int Kept = GetContentWindowHeight(7);
    if (Kept == 0) Kept = getContentHeight();
    return std::max(Kept, getMinimumHeight());
}

void CAttackWindow::update() try {
    const int Content = getContentHeight();
    // The largest scroll value is the part of the content that does not fit: ten creatures need
    // 221 pixels, so a height of 100 gives a range of 0 to 121. Taking the maximum first keeps the
    // range at 0 when everything fits. The current value is passed back in so that the list keeps
    // its place.
    Scrollbar->Scrollbar->setRange(0, std::max(Content, Height) - Height, Scrollbar->Scrollbar->_Value, Height);
    CGUIContentBody::update();
}
PASS_ON()

int CAttackWindow::listWidth() const { return Width - Scrollbar->getWidth(); }

int CAttackWindow::scrollPosition() const { return Scrollbar->Scrollbar->_Value; }

int CAttackWindow::getRowAt(int x, int y) {
    const int Y = y + scrollPosition();
    // Negative values must go before the division, which rounds towards zero: -5 / 22 is 0 and
    // would hit the first row.
    if (Y < 0 || x < 0 || x > listWidth()) return -1;
    // With the list scrolled by 30, a point at y 10 lies at 40 in the content, which is row 1.
    const int Row = Y / ATTACK_ROW_HEIGHT;
    return Row < CountCreaturesInView() ? Row : -1;
}

void CAttackWindow::draw(int Surface, int x, int y) try {
    // Cleared on every draw, even a minimized one, and set again by the row under the pointer. A
    // creature that left the list therefore loses its hover mark.
    BattleListHoverCreature = 0;
    const int Count = CountCreaturesInView();
    // A changed count alters the content height, so the scroll range must be renewed before any
    // row is placed. The initial LastCount of -1 makes the first draw do this too.
    if (Count != LastCount) {
        LastCount = Count;
        update();
    }
    if (isMinimized()) return;
    CGUIComposite::draw(Surface, x, y);
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    const int W = listWidth(), H = Height;
    // At least 1, because the height is the divisor of the modulo below.
    const int SkinHeight = Skins != nullptr ? std::max(1, Skins[ATTACK_BACKGROUND_SKIN].height) : 1;
    // The offset moves the background along with the rows; the modulo keeps it within one tile.
    DrawSkin(Surface, x, y, W, H, ATTACK_BACKGROUND_SKIN, 0, scrollPosition() % SkinHeight);
    drawHighlight(Surface, x, y);
    for (int Row = 0; Row < Count; ++Row) {
        const int Top = ATTACK_ROW_HEIGHT * Row - scrollPosition();
        // Rows wholly above the view are skipped. Tops grow with the row number, so the first row
        // below the view ends the loop.
        if (Top + ATTACK_ROW_HEIGHT <= 0) continue;
        if (Top > H - 1) break;
        if (TCreature* Creature = GetCreatureByIndex(Row)) drawRow(Surface, x, y, Row, Creature, Top);
    }
}
PASS_ON(x, y)

// The tutorial's frame around the list blinks until its time has passed; then the time is cleared.
void CAttackWindow::drawHighlight(int Surface, int x, int y) {
    // 0 means that no highlight is wanted.
    if (BattleListHighlightUntil == 0) return;
    if (GetMilliseconds() > BattleListHighlightUntil) {
        BattleListHighlightUntil = 0;
        return;
    }
    // Without a blink hook, or in the dark half of the blink, the frame is left out but its time
    // keeps running.
    if (GuiHooks().GetBlinkPhase == nullptr || GuiHooks().GetBlinkPhase() == 0) return;
    GetCurrentSurface()->drawFrame(Surface, x, y, listWidth(), Height, 1, TUTORIAL_FRAME_COLOR.R,
                                   TUTORIAL_FRAME_COLOR.G, TUTORIAL_FRAME_COLOR.B);
}

void CAttackWindow::drawRow(int Surface, int x, int y, int Row, TCreature* Creature, int Top) {
    CSurface* Engine = GetCurrentSurface();
    // Only the part of the row inside the list may be painted. A row with Top -10 in a tall list
    // shows from 0 up to, but not including, 12, and Clip limits the drawing calls below to that
    // strip.
    const int VisibleTop = std::max(Top, 0);
    const int VisibleBottom = std::min(Top + ATTACK_ROW_HEIGHT, Height);  // first line below
    const TRect Clip{x, y + VisibleTop, listWidth(), VisibleBottom - VisibleTop};
    const int RowX = x, RowY = y + Top;

    int PointerX = 0, PointerY = 0;
    GetControlPointerPosition(PointerX, PointerY);
    const int px = PointerX - x, py = PointerY - y;
    // The visible strip is tested as well as the row number, so a pointer outside the list marks
    // nothing.
    const bool Hovered =
        py >= VisibleTop && py < VisibleBottom && px >= 0 && px < listWidth() && getRowAt(px, py) == Row;
    // Shared with code outside this panel, such as the map, which shows the hovered creature.
    if (Hovered) BattleListHoverCreature = Creature->CreatureID;

    DrawOutfit(Surface, RowX + OUTFIT_X, RowY + OUTFIT_Y, OUTFIT_SIZE, Creature->OutfitType, Creature->OutfitData,
               Creature->Addons, OUTFIT_BACKGROUND, Clip, COUNT_STYLE);

    bool Marked = true;
    TColor MarkColor = HOVER_COLOR;
    // The attack target takes precedence over the follow target, and both over plain hovering. A
    // creature that is none of these gets no frame, and its name keeps the normal colour.
    if (Creature->CreatureID == AttackTargetID)
        MarkColor = Hovered ? ATTACK_HOVER_COLOR : ATTACK_COLOR;
    else if (Creature->CreatureID == FollowTargetID)
        MarkColor = Hovered ? FOLLOW_HOVER_COLOR : FOLLOW_COLOR;
    else
        Marked = Hovered;
    if (Marked)
        Engine->drawFrameClipped(Surface, RowX + MARK_X, RowY + MARK_Y, MARK_SIZE, MARK_SIZE, 1, MarkColor.R,
                                 MarkColor.G, MarkColor.B, Clip);
    if (Preferences.CreaturePvPFrames != 0 && Creature->HasMark != 0 && Creature->MarkColor != NO_MARK_COLOR) {
        // When the selection frame is drawn too, this one moves inside it: 18 pixels wide instead
        // of 20, starting one pixel further in, so both stay visible.
        const int Inset = Marked ? 1 : 0;
        Engine->drawFrameClipped(Surface, RowX + MARK_X + Inset, RowY + MARK_Y + Inset, MARK_SIZE - 2 * Inset,
                                 MARK_SIZE - 2 * Inset, 1, Creature->MarkColor.R, Creature->MarkColor.G,
                                 Creature->MarkColor.B, Clip);
    }

    const int IconSkins[] = {CreatureTypeSkin(Creature->CreatureType), PvPHelpersSkin(Creature->PvPHelpers),
                             GuildSkin(Creature->GUILDFlag), PartySkin(Creature->PARTYFlag), PKSkin(Creature->PKFlag)};
    // The icons end at the right edge of the name area. A single icon starts at 23 + 122 - 11 =
    // 134.
    int IconX = ATTACK_NAME_X + NAME_ROOM - GetMarkIconsWidth(Creature);
    for (const int Skin : IconSkins) {
        // An absent icon takes no place, so the next one moves up to the left.
        if (Skin == 0) continue;
        if (Skins != nullptr)
            DrawSkinBox(Surface, RowX + IconX, RowY + ICON_TOP, Skins[Skin].width, Skins[Skin].height, Skin, Clip);
        IconX += ICON_WIDTH + ATTACK_ICON_GAP;
    }

    // Shortening works on a copy; the creature's own name stays whole for the tooltip and for
    // other users.
    char Name[sizeof Creature->Name];
    CopyBounded(Name, Creature->Name, sizeof Name);
    const int Fitting = FittingCreatureNameLength(Creature);
    if (static_cast<int>(std::strlen(Name)) > Fitting) AbbreviateText(Name, Fitting);
    TTextStyle Style = ATTACK_NAME_STYLE;
    if (Marked) Style.Color = MarkColor;
    PrintText(Surface, RowX + ATTACK_NAME_X, RowY + ATTACK_NAME_Y, Style, Name, Clip);

    Engine->drawFrameClipped(Surface, RowX + ATTACK_BAR_X, RowY + ATTACK_BAR_Y, ATTACK_BAR_WIDTH, ATTACK_BAR_HEIGHT, 1,
                             BAR_FRAME_COLOR.R, BAR_FRAME_COLOR.G, BAR_FRAME_COLOR.B, Clip);
    const TColor Health = Creature->getHealthColor();
    // The server's percent is a byte: past 100 the bar would leave its frame.
    const int Percent = std::clamp(Creature->HealthPercent, 0, 100);
    // The fill lies one pixel inside the frame, so full health is 120 pixels and 50 percent is 60.
    // Multiplying before dividing keeps small percentages from becoming 0.
    Engine->fillRectangleClipped(Surface, RowX + ATTACK_BAR_X + 1, RowY + ATTACK_BAR_Y + 1,
                                 (ATTACK_BAR_WIDTH - 2) * Percent / 100, ATTACK_BAR_HEIGHT - 2, Health.R, Health.G,
                                 Health.B, Clip, ATTACK_OPAQUE);
}

bool CAttackWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    // The scrollbar gets the press first. The press counts as handled in any case, and rows act
    // only on release.
    CGUIComposite::handleLeftButtonDown(x, y, Flags);
    return true;
}
PASS_ON(x, y)

bool CAttackWindow::handleLeftButtonUp(int x, int y, int Flags) try {
    // A release taken by a child, such as the scrollbar, must not also act on a row.
    if (CGUIComposite::handleLeftButtonUp(x, y, Flags)) return true;
    const int Row = getRowAt(x, y);
    if (Row < 0) return true;
    TCreature* Creature = GetCreatureByIndex(Row);
    if (Creature == nullptr) return true;
    int ox = 0, oy = 0, oz = 0, Stack = 0;
    // An action begun elsewhere decides what the click means. Use and trade need the object
    // remembered by that action; a hotkey assignment or a drag swallows the click.
    switch (GetActionState()) {
        case ACTIONSTATE_USE_WITH: {
            const TObject Object = GetUsedObject(ox, oy, oz, Stack);
            if (Object.Type == 0) return true;
            CHECK_AS(Object.Type != CREATURE, "SrcObj.Type!=CREATURE");
            SendUseOnCreature(ox, oy, oz, Object.Type, Stack, Creature->CreatureID);
            return true;
        }
        case ACTIONSTATE_HOTKEY_OBJECT:
        case ACTIONSTATE_DRAG:
            return true;
        case ACTIONSTATE_TRADE_WITH: {
            const TObject Object = GetLookedObject(ox, oy, oz, Stack);
            CHECK_AS(Object.Type != 0, "Obj!=0");
            // Only a creature with an ID below the limit gets the offer; for others the status
            // line tells the player why nothing was sent.
            if (Creature->CreatureID >= FIRST_NON_PLAYER)
                SetStatusMessage("Select a player to trade with.");
            else
                SendTradeObject(ox, oy, oz, Object.Type, Stack, Creature->CreatureID);
            return true;
        }
        default:
            // A plain left click becomes an Alt right click, which attacks or stops attacking.
            // Modifiers that are already held pass through, so Shift with the left button looks at
            // the creature.
            return handleRightButtonUp(x, y, (Flags & KEY_MODIFIERS) != 0 ? Flags : KEY_ALT);
    }
}
PASS_ON(x, y)

bool CAttackWindow::handleRightButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleRightButtonUp(x, y, Flags)) return true;
    const int Row = getRowAt(x, y);
    if (Row < 0) return true;
    TCreature* Creature = GetCreatureByIndex(Row);
    if (Creature == nullptr) return true;
    // Alt is tested first and wins when Shift is held as well. Attacking ends following, and
    // choosing the current target again clears it and sends 0 to the server.
    if ((Flags & KEY_ALT) != 0) {
        FollowTargetID = 0;
        if (Creature->CreatureID == AttackTargetID) {
            AttackTargetID = 0;
            SendAttack(0);
        } else {
            AttackTargetID = Creature->CreatureID;
            SendAttack(Creature->CreatureID);
        }
    } else if ((Flags & KEY_SHIFT) != 0) {
        SendLookAtCreature(Creature->CreatureID);
    } else {
        // Opening the menu is left to the receiver of this message, which gets the creature by its
        // ID.
        PostControlMessage(ATTACK_CONTEXT_MENU, Creature->CreatureID, 0);
    }
    return true;
}
PASS_ON(x, y)

bool CAttackWindow::handleMouseWheel(int x, int y, int Code) try {
    if (CGUIComposite::handleMouseWheel(x, y, Code)) return true;
    // The wheel works anywhere over the list, so its code is passed to the scrollbar with a fixed
    // position of its own.
    if (Code == ATTACK_WHEEL_FORWARD || Code == ATTACK_WHEEL_BACKWARD)
        Scrollbar->Scrollbar->handleMouseWheel(0, 0, Code);
    return true;
}
PASS_ON(x, y)

void CAttackWindow::handleMouseIdle(int x, int y) try {
    const int Row = getRowAt(x, y);
    if (Row < 0) return;
    const TCreature* Creature = GetCreatureByIndex(Row);
    // A tooltip is needed only when the row shows the name shortened, so this uses the same length
    // as drawRow.
    if (Creature == nullptr || static_cast<int>(std::strlen(Creature->Name)) <= FittingCreatureNameLength(Creature))
        return;
    // The member buffer keeps the text valid after this call, even if the creature disappears.
    CopyBounded(TooltipName, Creature->Name, sizeof TooltipName);
    if (GuiHooks().SetTooltipText != nullptr) GuiHooks().SetTooltipText(TooltipName);
}
PASS_ON(x, y)

bool CAttackWindow::handleHelp(int, int) try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    GuiHooks().SetHelpContext(ATTACK_HELP_CONTEXT);
    // The negated offsets move the rectangle back to the parent's corner, so the help covers the
    // whole panel and not just the list.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON()
