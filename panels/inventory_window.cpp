/*
 * Shows the ten body slots with the capacity, soul and state displays, and turns mouse actions on
 * a slot into requests to the server or messages to the rest of the client. Slots are addressed
 * like map positions, with NOT_ON_MAP as x and the body position as y. A left press records the
 * drag source, and the release acts according to the action state, which may finish a drag, a use
 * with a target or a hotkey choice. A right click, or a left click with a modifier key, looks,
 * opens the menu or uses the object. The slots are read afresh from the inventory at each draw and
 * click.
 */
#include "panels/inventory_window.h"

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
#include "graphics/drawing.h"
#include "gui/button.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/client_messages.h"
#include "panels/blessing_icon.h"
#include "panels/player_state_displays.h"
#include "platform/key_codes.h"
#include "world/container_view.h"
#include "world/inventory.h"
#include "world/object_types.h"

namespace {
// The equipment ends with the condition row; the store strip of the panel begins right below it, and a block that
// reached further would take the strip's clicks, tooltips and help.
constexpr int PANEL_WIDTH = 108, INVENTORY_PANEL_HEIGHT = 160;
constexpr int INVENTORY_MINIMIZE_UP = 176, INVENTORY_MINIMIZE_DOWN = 177, MINIMIZE_EVENT = 23;
constexpr int INVENTORY_BLESSING_X = 14, INVENTORY_BLESSING_Y = 0;
// The boxes begin at 124, below the side slots that end at 88 + 34 = 122; the row begins at 147,
// below the middle slot that ends at 145, and 147 + 13 gives the panel height of 160.
constexpr TRectangle INVENTORY_CAPACITY_BOX{74, 124, 34, 21}, INVENTORY_SOUL_BOX{0, 124, 34, 21},
    INVENTORY_STATES_ROW{0, 147, 108, 13};
constexpr int BOX_SKIN = 110, INVENTORY_FRAME_SKIN = 114, BLESSED_SLOT_SKIN = 164, INVENTORY_HIGHLIGHT_SKIN = 163;
// The frame is the object plus one pixel on each side: 32 + 2 * 1 = 34.
constexpr int INVENTORY_FRAME_SIZE = 34, INVENTORY_OBJECT_OFFSET = 1, INVENTORY_OBJECT_SIZE = 32;
constexpr int HIGHLIGHTED_EMPTY_SKIN = 103;  // the slot the chest hint speaks of
constexpr int INVENTORY_HELP_CONTEXT = 2;
constexpr int INVENTORY_FLAG_MULTIUSE = 7;  // used with a target
constexpr TColor INVENTORY_DROP_COLOR{255, 255, 255};
constexpr TColor INVENTORY_OBJECT_BACK_COLOR{0, 0, 0};

// Body positions 1 to 10 in the order the slots are tried, with their frames and the pictures of empty slots.
struct TSlot {
    int Position;
    int x, y;
    int EmptySkin;
};
// The pictures do not follow the positions: 5 has 105 and 6 has 104, so the skin cannot be
// computed from the position.
constexpr TSlot SLOTS[] = {
    {1, 37, 0, 100},  {2, 0, 14, 101},  {3, 74, 14, 102}, {4, 37, 37, 103},  {5, 74, 51, 105},
    {6, 0, 51, 104},  {7, 37, 74, 106}, {8, 37, 111, 107}, {9, 0, 88, 108}, {10, 74, 88, 109},
};

// Returns a copy, so callers keep a stable object while they act on it. The pointer is not tested,
// so Position must be one of the table's.
TObject SlotObject(int Position) { return *GetInventoryObject(Position); }

bool HasModifier(int Flags) { return (Flags & KEY_MODIFIERS) != 0; }
}  // namespace

// Can be called at any time: the child list is touched only when it disagrees with the blessing.
// While detached, the icon belongs to no composite and the panel's own pointer has to keep it.
void ShowBlessingIcon(CGUIComposite* Panel, CBlessingIcon* Icon) {
    const bool Blessed = IsAdventurerBlessed();
    Icon->setBlessed(Blessed);
    if (Blessed && !Panel->hasChild(Icon))
        Panel->appendChild(Icon);
    else if (!Blessed && Panel->hasChild(Icon))
        Panel->removeChild(Icon);
}

CInventoryWindow::CInventoryWindow(CGUIComponent* Receiver) {
    // Both stay in smart pointers until they are handed over, since this class's destructor does
    // not run when the constructor throws. The icon is released only after the displays were
    // appended.
    auto Icon = std::make_unique<CBlessingIcon>(INVENTORY_BLESSING_X, INVENTORY_BLESSING_Y, false);
    auto Minimize = std::make_unique<CGUIButton>(INVENTORY_MINIMIZE_UP, INVENTORY_MINIMIZE_DOWN, "Minimise inventory",
                                                 false, 0, 0, Receiver, MINIMIZE_EVENT);
    appendChild(Minimize.release());
    AppendPlayerStateDisplays(this, true, INVENTORY_CAPACITY_BOX, INVENTORY_SOUL_BOX, INVENTORY_STATES_ROW);
    BlessingIcon = Icon.release();
    setSize(PANEL_WIDTH, INVENTORY_PANEL_HEIGHT);
    ShowBlessingIcon(this, BlessingIcon);
}

// Without the blessing the icon is not a child, so it has to be freed here through the panel's own
// pointer.
CInventoryWindow::~CInventoryWindow() { DeleteDetachedBlessingIcon(this, BlessingIcon); }

// Takes panel coordinates and returns a body position from 1 to 10, or 0 for none. For example
// (40, 80) lies in the frame at (37, 74) and gives 7.
int CInventoryWindow::getSlotAt(int x, int y) {
    for (const TSlot& Slot : SLOTS)
        if (In(x, Slot.x, Slot.x + INVENTORY_FRAME_SIZE) && In(y, Slot.y, Slot.y + INVENTORY_FRAME_SIZE))
            return Slot.Position;
    return 0;
}

void CInventoryWindow::draw(int Surface, int x, int y) try {
    for (const TRectangle& Box : {INVENTORY_CAPACITY_BOX, INVENTORY_SOUL_BOX})
        DrawSkin(Surface, x + Box.x, y + Box.y, Box.width, Box.height, BOX_SKIN, 0, 0);
    // The icon follows the blessing before the children are drawn, so a change shows in this frame.
    ShowBlessingIcon(this, BlessingIcon);
    CGUIComposite::draw(Surface, x, y);
    // Passes the index into the table, 0 to 9, not the body position.
    for (int Slot = 0; Slot < static_cast<int>(std::size(SLOTS)); ++Slot) drawSlot(Surface, x, y, Slot);
}
PASS_ON(x, y)

void CInventoryWindow::drawSlot(int Surface, int x, int y, int Slot) {
    const TSlot& Row = SLOTS[Slot];
    const int FrameX = x + Row.x, FrameY = y + Row.y;
    const int ObjectX = FrameX + INVENTORY_OBJECT_OFFSET, ObjectY = FrameY + INVENTORY_OBJECT_OFFSET;
    DrawSkin(Surface, FrameX, FrameY, INVENTORY_FRAME_SIZE, INVENTORY_FRAME_SIZE, INVENTORY_FRAME_SKIN, 0, 0);
    TObject Object = SlotObject(Row.Position);
    if (Object.Type != 0) {
        const TRect Clip{ObjectX, ObjectY, INVENTORY_OBJECT_SIZE, INVENTORY_OBJECT_SIZE};
        // Only a stack of two or more shows its count.
        const bool ShowCount = GetObjectFlag(Object.Type, CUMULATIVE) && Object.Data >= 2;
        DrawObject(Surface, ObjectX, ObjectY, INVENTORY_OBJECT_SIZE, Object, INVENTORY_OBJECT_BACK_COLOR, Clip,
                   SkinProperties.ObjectCount, ShowCount);
    } else {
        DrawSkin(Surface, ObjectX, ObjectY, INVENTORY_OBJECT_SIZE, INVENTORY_OBJECT_SIZE, Row.EmptySkin, 0, 0);
    }
    // The blessing's picture takes precedence: while it shows, the hint on the empty chest slot is
    // neither drawn nor timed out.
    if (IsAdventurerBlessed()) {
        DrawSkin(Surface, ObjectX, ObjectY, INVENTORY_OBJECT_SIZE, INVENTORY_OBJECT_SIZE, BLESSED_SLOT_SKIN, 0, 0);
    } else if (Object.Type == 0 && Row.EmptySkin == HIGHLIGHTED_EMPTY_SKIN && InventoryHighlightUntil != 0) {
        // A value of 0 means no hint. The first draw of the empty slot after the deadline resets
        // it; until then the picture shows only in the nonzero blink phase.
        if (GetMilliseconds() > InventoryHighlightUntil)
            InventoryHighlightUntil = 0;
        else if (GuiHooks().GetBlinkPhase != nullptr && GuiHooks().GetBlinkPhase() != 0)
            DrawSkin(Surface, ObjectX, ObjectY, INVENTORY_OBJECT_SIZE, INVENTORY_OBJECT_SIZE, INVENTORY_HIGHLIGHT_SKIN,
                     0, 0);
    }
    if (GetActionState() != ACTIONSTATE_DRAG) return;
    int PointerX = 0, PointerY = 0;
    // Compared with ObjectX and ObjectY, which include the draw offset, so the pointer is not in
    // panel coordinates here, unlike in the click handlers.
    GetControlPointerPosition(PointerX, PointerY);
    if (In(PointerX, ObjectX, ObjectX + INVENTORY_OBJECT_SIZE) &&
        In(PointerY, ObjectY, ObjectY + INVENTORY_OBJECT_SIZE))
        GetCurrentSurface()->drawFrame(Surface, FrameX, FrameY, INVENTORY_FRAME_SIZE, INVENTORY_FRAME_SIZE, 1,
                                       INVENTORY_DROP_COLOR.R, INVENTORY_DROP_COLOR.G, INVENTORY_DROP_COLOR.B);
}

bool CInventoryWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    // Children such as the minimise button get the click first; a slot reacts only if none took
    // it.
    if (CGUIComposite::handleLeftButtonDown(x, y, Flags)) return true;
    const int Position = getSlotAt(x, y);
    if (Position == 0) return false;
    const TObject Object = SlotObject(Position);
    // An empty slot still swallows the press but leaves the drag source as it was.
    if (Object.Type != 0) SetDragSource(Object, NOT_ON_MAP, Position, 0, 0);
    return true;
}
PASS_ON(x, y)

bool CInventoryWindow::handleLeftButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonUp(x, y, Flags)) return true;
    const int Position = getSlotAt(x, y);
    if (Position == 0) return false;
    const TObject Target = SlotObject(Position);
    switch (GetActionState()) {
        case ACTIONSTATE_USE_WITH: {
            int sx = 0, sy = 0, sz = 0, Stack = 0;
            const TObject Source = GetUsedObject(sx, sy, sz, Stack);
            // Without both objects nothing is sent, yet the click counts as handled.
            if (Target.Type == 0 || Source.Type == 0) return true;
            CHECK_AS(Source.Type != CREATURE, "SrcObj.Type!=CREATURE");
            // An object chosen by type (a hotkey) names its subtype where a position names the stack.
            if (sx == NOT_ON_MAP && sy == 0) Stack = Source.Data;
            SendUseTwoObjects(sx, sy, sz, Source.Type, Stack, NOT_ON_MAP, Position, 0, Target.Type, 0);
            return true;
        }
        case ACTIONSTATE_HOTKEY_OBJECT:
            if (Target.Type != 0) PostControlMessage(HOTKEY_OPTIONS, Target.Type, Target.Data);
            return true;
        case ACTIONSTATE_TRADE_WITH:
            SetStatusMessage("Select a player to trade with.");
            return true;
        case ACTIONSTATE_DRAG:
            dropOn(Position, Flags);
            return true;
        default:
            // A plain left click on a slot does nothing; with a modifier key it takes the same
            // path as a right click.
            if (HasModifier(Flags)) handleRightButtonUp(x, y, Flags);
            return true;
    }
}
PASS_ON(x, y)

void CInventoryWindow::dropOn(int Position, int Flags) {
    int sx = 0, sy = 0, sz = 0, Stack = 0;
    const TObject Source = GetDragSource(sx, sy, sz, Stack);
    // Dropping an object on the slot it came from is no move, so nothing is sent.
    if (sx == NOT_ON_MAP && sy == Position) return;
    int Count = 1;
    // For a stack of 50, Shift moves 1, Ctrl moves all 50, and no key posts MOVE_OBJECTS instead
    // of sending a move. Shift wins when both are held. Single and non-stackable objects skip this
    // and move with a count of 1.
    if (Source.Type != 0 && GetObjectFlag(Source.Type, CUMULATIVE) && Source.Data >= 2 && !(Flags & KEY_SHIFT)) {
        if (!(Flags & KEY_CTRL)) {
            // The message carries no target, so it has to be stored before the message is posted.
            MoveTargetX = NOT_ON_MAP, MoveTargetY = Position, MoveTargetZ = 0;
            PostControlMessage(MOVE_OBJECTS, 0, 0);
            return;
        }
        Count = Source.Data;
    }
    SendMoveObject(sx, sy, sz, Source.Type, Stack, NOT_ON_MAP, Position, 0, Count);
}

bool CInventoryWindow::handleRightButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleRightButtonUp(x, y, Flags)) return true;
    const int Position = getSlotAt(x, y);
    if (Position == 0) return false;
    const TObject Object = SlotObject(Position);
    // Set even for an empty slot, so that nothing from an earlier click remains. The menu and
    // use-with messages below carry no object, which is why both records have to be in place
    // before them.
    SetLookedObject(Object, NOT_ON_MAP, Position, 0, 0);
    SetUsedObject(Object, NOT_ON_MAP, Position, 0, 0);
    LookedCreatureID = 0;
    if (Object.Type == 0) return true;
    if (Flags & KEY_SHIFT) {
        SendLookAtObject(NOT_ON_MAP, Position, 0, Object.Type, 0);
    } else if (Preferences.ClassicControl ? (Flags & KEY_CTRL) != 0 : (Flags & KEY_CTRL) == 0) {
        PostControlMessage(OBJECT_CONTEXT_MENU, 0, 0);
    } else if (GetObjectFlag(Object.Type, INVENTORY_FLAG_MULTIUSE)) {
        PostControlMessage(START_USE_WITH, 0, 0);
    } else {
        // A container worn on the body opens in a window of its own.
        SendUseObject(NOT_ON_MAP, Position, 0, Object.Type, 0, TContainerViewManager::getInstance()->getFreeID());
    }
    return true;
}
PASS_ON(x, y)

bool CInventoryWindow::handleHelp(int x, int y) try {
    if (CGUIComposite::handleHelp(x, y)) return true;
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    GuiHooks().SetHelpContext(INVENTORY_HELP_CONTEXT);
    // Covers the whole parent, expressed in this panel's coordinates: a panel at offset (10, 5)
    // gives a rectangle starting at (-10, -5). This is why a parent is required.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON(x, y)
