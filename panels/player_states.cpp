/*
 * Turns the player's state bits and creature record into a list of skins, shown as a row of icons.
 * ActiveSkins is the one source: counting, lookup, hit test and drawing run it afresh, so nothing
 * is cached and the row needs no notice of a change. A position means the same icon to the drawing
 * and to the tooltip, because both take its place from getIconPosition.
 */
#include "panels/player_states.h"

#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"
#include "world/creature.h"
#include "world/player.h"

namespace {
constexpr int LARGE_STATES = 10, SMALL_STATES = 9;
constexpr int LARGE_WIDTH = 108, SMALL_WIDTH = 94, PLAYER_STATES_ROW_HEIGHT = 13;
constexpr int ROW_SKIN = 112, ROW_END_SKIN = 113;
constexpr int PLAYER_STATES_FIRST_X = 2, PLAYER_STATES_FIRST_Y = 2, PLAYER_STATES_PITCH = 10;
constexpr int PLAYER_STATES_HELP_CONTEXT = 10;

constexpr int PLAYER_STATES_IN_FIGHT = 0x0080, NO_PROTECTION_ZONE = 0x2000;
// These bounds size TEXTS and guard its index, so a new icon needs a skin in this range and its
// text at the matching place.
constexpr int FIRST_SKIN = 274, LAST_SKIN = 296;
constexpr int SKULL_SKIN = 289;  // the skin before the first skull: PKFlag 1 shows 290
constexpr int GUILD_WAR_SKIN = 296;
constexpr int GUILD_WAR_NONE = 0, GUILD_WAR_ENDED = 4;

// The conditions in display order, each by its bit.
struct TCondition {
    int Bit;
    int Skin;
};
// Earlier rows win when the display is full. The skull and the guild war icon are added after this
// table and so are the first to be left out.
constexpr TCondition CONDITIONS[] = {
    {0x0002, 274},
    {0x0001, 275},
    {0x0004, 276},
    {0x0200, 277},
    {0x0400, 278},
    {0x0800, 279},
    {0x0100, 280},
    {0x8000, 281},
    {0x0008, 282},
    {0x0010, 283},
    {0x0020, 284},
    {0x0040, 285},
    {0x1000, 286},
    {PLAYER_STATES_IN_FIGHT, 287},
    {NO_PROTECTION_ZONE, 288},
    {0x4000, 289},
};

// The tooltips of skins 274 to 296.
constexpr const char* TEXTS[LAST_SKIN - FIRST_SKIN + 1] = {
    "You are burning",
    "You are poisoned",
    "You are electrified",
    "You are freezing",
    "You are dazzled",
    "You are cursed",
    "You are drowning",
    "You are bleeding",
    "You are drunk",
    "You are protected by a magic shield",
    "You are paralysed",
    "You are hasted",
    "You are strengthened",
    "You may not logout during a fight",
    "You may not logout or enter a protection zone",
    "You are within a protection zone",
    "You may be attacked by other players",
    "You are a member of a party",
    "You have attacked an unmarked player",
    "You have killed too many unmarked players",
    "You have excessively killed unmarked players",
    "You may suffer revenge from your former victim",
    "You are involved in a guild war",
};

// Flags 0x0080 alone shows skin 287, while 0x2080 shows only 288.
bool IsActive(const TCondition& Condition, int Flags) {
    if ((Flags & Condition.Bit) == 0) return false;
    // The stronger fight condition stands for both.
    return Condition.Bit != PLAYER_STATES_IN_FIGHT || (Flags & NO_PROTECTION_ZONE) == 0;
}

// The skins of every active condition in display order; returns how many, at most Capacity.
int ActiveSkins(int* Result, int Capacity) {
    int Count = 0;
    // Skins beyond Capacity are dropped silently, which keeps the caller's array from being
    // overrun.
    const auto Add = [&](int Skin) {
        if (Count < Capacity) Result[Count++] = Skin;
    };
    const int Flags = PlayerStateFlags;
    for (const TCondition& Condition : CONDITIONS)
        if (IsActive(Condition, Flags)) Add(Condition.Skin);
    // Before the character stands in the world there is no record, and so no skull and no guild war.
    const TCreature* Player = GetPlayerID() != 0 ? GetCreature(GetPlayerID()) : nullptr;
    if (Player == nullptr) return Count;
    // The range test matters: PKFlag 0 would give 289, the protection zone icon, and 7 would give
    // 296, the guild war icon.
    if (In(Player->PKFlag, 1, 6)) Add(SKULL_SKIN + Player->PKFlag);
    if (Player->GUILDFlag != GUILD_WAR_NONE && Player->GUILDFlag != GUILD_WAR_ENDED) Add(GUILD_WAR_SKIN);
    return Count;
}
}  // namespace

// MaxStates follows from the width: ten icons end at 2 + 10 * 10 = 102 of 108 pixels, nine at 92
// of 94.
CPlayerStates::CPlayerStates(bool _Large) : Large(_Large), MaxStates(_Large ? LARGE_STATES : SMALL_STATES) {
    if (Large) {
        allocateDrawingList(1);
        DrawingList[0] = TDrawingListEntry(ROW_SKIN, 0, 0, LARGE_WIDTH, PLAYER_STATES_ROW_HEIGHT);
        setSize(LARGE_WIDTH, PLAYER_STATES_ROW_HEIGHT);
    } else {
        allocateDrawingList(2);
        DrawingList[0] = TDrawingListEntry(ROW_SKIN, 0, 0, SMALL_WIDTH, PLAYER_STATES_ROW_HEIGHT);
        // The end piece starts at x 93, the last pixel column of the small row.
        DrawingList[1] = TDrawingListEntry(ROW_END_SKIN, SMALL_WIDTH - 1, 0);
        setSize(SMALL_WIDTH, PLAYER_STATES_ROW_HEIGHT);
    }
}

int CPlayerStates::getIconCount() {
    // Sized for the large row, so it holds either row's MaxStates.
    int Active[LARGE_STATES];
    return ActiveSkins(Active, MaxStates);
}

int CPlayerStates::getIconSkin(int Position) try {
    CHECK_AS(In(Position, 0, MaxStates - 1), "In(Position, 0, MaxStates-1)", Position);
    int Active[LARGE_STATES];
    const int Count = ActiveSkins(Active, MaxStates);
    return Position < Count ? Active[Position] : 0;
}
PASS_ON(Position)

void CPlayerStates::getIconPosition(int Position, int& x, int& y) {
    // Position 3 stands at x = 2 + 10 * 3 = 32.
    x = PLAYER_STATES_FIRST_X + PLAYER_STATES_PITCH * Position;
    y = PLAYER_STATES_FIRST_Y;
}

// Neighbouring squares share an edge: icon 0 covers x 2 to 12 and icon 1 covers 12 to 22, so x 12
// yields 0 because the search runs from the left.
int CPlayerStates::getIconAt(int x, int y) {
    const int Count = getIconCount();
    for (int Position = 0; Position < Count; ++Position) {
        int IconX = 0, IconY = 0;
        getIconPosition(Position, IconX, IconY);
        if (In(x, IconX, IconX + PLAYER_STATES_PITCH) && In(y, IconY, IconY + PLAYER_STATES_PITCH)) return Position;
    }
    return -1;
}

void CPlayerStates::draw(int Surface, int x, int y) try {
    CGUIElement::draw(Surface, x, y);
    const int Count = getIconCount();
    for (int Position = 0; Position < Count; ++Position) {
        const int Skin = getIconSkin(Position);
        // The lookup evaluates the conditions again after the count, and 0 is its answer for a
        // position no longer filled.
        if (Skin == 0) continue;
        int IconX = 0, IconY = 0;
        getIconPosition(Position, IconX, IconY);
        CHECK_AS(x + IconX >= 0, "x+destx>=0", x, IconX);
        CHECK_AS(y + IconY >= 0, "y+desty>=0", y, IconY);
        DrawSkin(Surface, x + IconX, y + IconY, Skins[Skin].width, Skins[Skin].height, Skin, 0, 0);
    }
}
PASS_ON(x, y)

void CPlayerStates::handleMouseIdle(int x, int y) try {
    const int Position = getIconAt(x, y);
    if (Position < 0) return;
    const int Skin = getIconSkin(Position);
    // Guards the index below: skin 289 reads entry 15, while the 0 of an unfilled position would
    // read entry -274.
    CHECK_AS(In(Skin, FIRST_SKIN, LAST_SKIN), "unknown skin", Skin);
    GuiHooks().SetTooltipText(TEXTS[Skin - FIRST_SKIN]);
}
PASS_ON(x, y)

bool CPlayerStates::handleHelp(int, int) {
    GuiHooks().SetHelpContext(PLAYER_STATES_HELP_CONTEXT);
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
