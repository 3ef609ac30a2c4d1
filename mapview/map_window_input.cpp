/*
 * Turns a mouse pixel on the map into a field, a floor and perhaps a creature, and then into a
 * network message, a control message or a status text. A left press records a drag source, and the
 * release branches on the current action state. A right click first refills the looked and used
 * slots and LookedCreatureID, from which the action is then chosen. Those slots outlast the click,
 * so a later one can finish a use or a trade begun earlier. Hit tests rely on HighestFloor and the
 * creature labels left by drawing.
 */
#include "app/interaction_slots.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "mapview/map_window.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "world/container_view.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/map.h"
#include "world/map_queries.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
// Object-type flags by number.
enum : int {
    FLAG_COVERS_FLOOR = 2,
    MAP_WINDOW_INPUT_FLAG_CONTAINER = 4,
    FLAG_USE_WITH = 7,
    MAP_WINDOW_INPUT_FLAG_SEE_THROUGH = 32,
};

constexpr int MAP_WINDOW_INPUT_FIELD_SIZE = 32;
// The player's place in window coordinates. The visible fields start at 1, not 0, so the middle of
// 15 columns is 8 and the middle of 11 rows is 6.
constexpr int PLAYER_RX = 8, PLAYER_RY = 6;
constexpr int HELP_CREATURE = 1000;
constexpr int HELP_PLAYER = 1001;
constexpr int HELP_CONTAINER = 1002;
constexpr const char* NOTHING_TO_SEE = "You can't see anything.";

// A field and an object on it in absolute coordinates, as the slots and the messages take them.
struct TPlacedObject {
    TObject Object;
    int x = 0, y = 0, z = 0;
    int Stack = 0;
};

TCreature* FindPlayerRecord() { return GetCreature(GetPlayerID()); }

// For code that cannot go on without the player's record. The mouse handlers pass
// FieldUnderPointer first, which gives up quietly when there is none.
TCreature& Player() {
    TCreature* Record = FindPlayerRecord();
    CHECK_AS(Record != nullptr, "Player!=NULL");
    return *Record;
}

using TFieldQuery = TObject (*)(int rx, int ry, int rz, int& Position);

// Asks the query in window coordinates and then converts the place to absolute ones. The
// coordinates are filled in even when nothing was found, so callers must test the type against
// EMPTY_ITEM.
TPlacedObject TopObject(TFieldQuery Query, int rx, int ry, int rz) {
    TPlacedObject Placed;
    Placed.Object = Query(rx, ry, rz, Placed.Stack);
    Placed.x = rx, Placed.y = ry, Placed.z = rz;
    WindowToAbsolute(Placed.x, Placed.y, Placed.z);
    return Placed;
}

TPlacedObject Slot(TObject (*Get)(int& x, int& y, int& z, int& Stack)) {
    TPlacedObject Placed;
    Placed.Object = Get(Placed.x, Placed.y, Placed.z, Placed.Stack);
    return Placed;
}

// Whether the floor holds what a click lands on: a ground or a covering object that is not looked through.
bool FloorTakesClick(int rx, int ry, int rz) {
    // The position in the object list is kept outside this loop, since GetNextMapObject takes no
    // argument. Starting another object query in the body would disturb it.
    for (TObject Object = GetFirstMapObject(rx, ry, rz); Object.Type != EMPTY_ITEM; Object = GetNextMapObject()) {
        if ((GetObjectFlag(Object.Type, BANK) || GetObjectFlag(Object.Type, FLAG_COVERS_FLOOR)) &&
            !GetObjectFlag(Object.Type, MAP_WINDOW_INPUT_FLAG_SEE_THROUGH))
            return true;
    }
    return false;
}

// Whether a ground on one of the floors hides the field from above.
bool GroundCovers(int rx, int ry, int LowestFloor, int HighestFloor) {
    // Only the first object of each floor is examined. An empty range covers nothing: a creature
    // on HighestFloor itself is asked about from one floor higher, so the loop does not run.
    for (int Floor = LowestFloor; Floor <= HighestFloor; ++Floor) {
        const TObject First = GetFirstMapObject(rx, ry, Floor);
        if (First.Type != EMPTY_ITEM && GetObjectFlag(First.Type, BANK)) return true;
    }
    return false;
}

void Look() {
    const TPlacedObject Looked = Slot(GetLookedObject);
    if (Looked.Object.Type == EMPTY_ITEM) return;
    SendLookAtObject(Looked.x, Looked.y, Looked.z, Looked.Object.Type, Looked.Stack);
}

void Use() {
    const TPlacedObject Used = Slot(GetUsedObject);
    if (Used.Object.Type == EMPTY_ITEM) return;
    CHECK_AS(Used.Object.Type != CREATURE, "Obj != CREATURE");
    // Such an object needs a target first, so nothing is sent yet. It stays in the used slot,
    // where FinishUseWith finds it as the source.
    if (GetObjectFlag(Used.Object.Type, FLAG_USE_WITH)) {
        PostControlMessage(START_USE_WITH, 0, 0);
        return;
    }
    SendUseObject(Used.x, Used.y, Used.z, Used.Object.Type, Used.Stack,
                  TContainerViewManager::getInstance()->getFreeID());
}

void ToggleAttack(std::uint32_t CreatureID) {
    // Attacking ends following. Choosing the creature already under attack sets the target to 0,
    // and that 0 is sent too, so a second click on creature 25 calls the attack off.
    FollowTargetID = 0;
    AttackTargetID = AttackTargetID == CreatureID ? 0 : CreatureID;
    SendAttack(AttackTargetID);
}

// The ID 0 stands for no creature, so it has to be ruled out along with the player's own.
bool IsOtherCreature(std::uint32_t CreatureID) { return CreatureID != 0 && CreatureID != GetPlayerID(); }

void OpenObjectMenu() {
    int x = 0, y = 0, z = 0, Stack = 0;
    // The message carries no object, so the looked slot must be filled before it is posted.
    if (GetLookedObject(x, y, z, Stack).Type != EMPTY_ITEM) PostControlMessage(OBJECT_CONTEXT_MENU, 0, 0);
}

// The right click after the slots are filled, by the held modifiers; the first line that matches wins.
void ActOnRightClick(int Flags) {
    int x = 0, y = 0, z = 0, Stack = 0;
    const bool HasLookedObject = GetLookedObject(x, y, z, Stack).Type != EMPTY_ITEM;
    const bool OtherCreature = IsOtherCreature(LookedCreatureID);
    if (Preferences.ClassicControl) {
        if (Flags & KEY_SHIFT) {
            Look();
        } else if ((Flags & KEY_CTRL) && HasLookedObject) {
            OpenObjectMenu();
        } else if (OtherCreature) {
            ToggleAttack(LookedCreatureID);
        } else {
            Use();
        }
        return;
    }
    // Alt outranks Shift, and Shift outranks Ctrl. Alt with no other creature under the pointer
    // does nothing, even if Shift is held as well.
    if (Flags & KEY_ALT) {
        if (OtherCreature) ToggleAttack(LookedCreatureID);
    } else if (Flags & KEY_SHIFT) {
        Look();
    } else if (Flags & KEY_CTRL) {
        Use();
    } else {
        OpenObjectMenu();
    }
}

void FinishUseWith(const TPlacedObject& Target) {
    if (Target.Object.Type == EMPTY_ITEM) return;
    TPlacedObject Source = Slot(GetUsedObject);
    if (Source.Object.Type == EMPTY_ITEM) return;
    CHECK_AS(Source.Object.Type != CREATURE, "SrcObj.Type!=CREATURE");
    // An object chosen by its type (a hotkey) is named by its data instead of a stack position.
    if (Source.x == NOT_ON_MAP && Source.y == 0) Source.Stack = Source.Object.Data;
    // For an object of type CREATURE the data is the creature's ID. From FIRST_MONSTER_ID upwards
    // the target is named by that ID; a player, whose ID is lower, goes out below by field and
    // stack position like an ordinary object.
    const auto TargetID = static_cast<std::uint32_t>(Target.Object.Data);
    if (Target.Object.Type == CREATURE && TargetID >= FIRST_MONSTER_ID) {
        SendUseOnCreature(Source.x, Source.y, Source.z, Source.Object.Type, Source.Stack, TargetID);
        return;
    }
    SendUseTwoObjects(Source.x, Source.y, Source.z, Source.Object.Type, Source.Stack, Target.x, Target.y, Target.z,
                      Target.Object.Type, Target.Stack);
}

void FinishTradeWith(std::uint32_t CreatureID) {
    const TPlacedObject Traded = Slot(GetLookedObject);
    CHECK_AS(Traded.Object.Type != EMPTY_ITEM, "TradeObject!=0");
    // Being below FIRST_MONSTER_ID is not enough, because 0 for no creature is below it too. A
    // miss, a monster and the player's own character all end in the message.
    if (IsOtherCreature(CreatureID) && CreatureID < FIRST_MONSTER_ID) {
        SendTradeObject(Traded.x, Traded.y, Traded.z, Traded.Object.Type, Traded.Stack, CreatureID);
        return;
    }
    SetStatusMessage("Select a player to trade with.");
}

// A stack dropped without Shift moves whole with Ctrl, else the amount dialog asks how many.
void FinishDrag(int ToX, int ToY, int ToZ, int Flags) {
    const TPlacedObject Dragged = Slot(GetDragSource);
    // A release on the source field is no move, and nothing is sent.
    if (Dragged.x == ToX && Dragged.y == ToY && Dragged.z == ToZ) return;
    const TObject& Object = Dragged.Object;
    int Count = 1;
    // For a stack of 50, Shift sends 1 and Ctrl sends 50. With neither key the target is stored
    // and the dialog is requested instead, so nothing moves yet. Shift wins when both are held.
    if (GetObjectFlag(Object.Type, CUMULATIVE) && Object.Data > 1 && !(Flags & KEY_SHIFT)) {
        if (!(Flags & KEY_CTRL)) {
            MoveTargetX = ToX, MoveTargetY = ToY, MoveTargetZ = ToZ;
            PostControlMessage(MOVE_OBJECTS, 0, 0);
            return;
        }
        Count = Object.Data;
    }
    SendMoveObject(Dragged.x, Dragged.y, Dragged.z, Object.Type, Dragged.Stack, ToX, ToY, ToZ, Count);
}

// Without the player's record no pixel maps to a field yet: false, and the mouse does nothing on the map.
bool FieldUnderPointer(CMapWindow& Window, int x, int y, int& rx, int& ry, int& rz) {
    if (FindPlayerRecord() == nullptr) return false;
    Window.getFieldAtPoint(x, y, rx, ry, rz);
    return true;
}

// A plain click walks to the clicked column and row on the player's own floor.
void WalkTo(int rx, int ry) {
    // The floor comes from the player, not from the floor the click landed on, and
    // WindowToAbsolute then converts all three in place.
    int x = rx, y = ry, z = GetMapFloorOffset();
    WindowToAbsolute(x, y, z);
    const int Result = StartAutoWalk(x, y, z, true, false);
    // Any other result sends nothing.
    if (Result == AUTOWALK_SEND_PATH)
        SendGoPath();
    else if (Result == AUTOWALK_STOP_FIRST)
        SendStopWalking();
}
}  // namespace

bool CMapWindow::drawsUnstretched() { return Preferences.NoStretching == NO_STRETCHING_ON; }

bool CMapWindow::isFieldDark(int rx, int ry) {
    // This covers columns 7 to 9 and rows 5 to 7. Field (9, 7) therefore never counts as dark,
    // while (10, 6) does once its brightness is 0.
    if (In(rx, PLAYER_RX - 1, PLAYER_RX + 1) && In(ry, PLAYER_RY - 1, PLAYER_RY + 1)) return false;
    return getFieldBrightness(rx, ry) == 0;
}

void CMapWindow::getFieldAtPoint(int x, int y, int& rx, int& ry, int& rz) try {
    const TCreature& Self = Player();
    const int WX = Self.getWalkOffsetX();
    const int WY = Self.getWalkOffsetY();
    // Both branches find the pixel of the map image, shift it by the player's walk offset and
    // divide by the field size. Standing still in an unstretched window 400 wide, 40 pixels are
    // cut off the left, so x = 0 lies in column 2. Stretched to 960 wide, x = 500 is image pixel
    // 250, which lies in column 8, the player's own. Multiplying before dividing keeps the scaling
    // from losing whole pixels. handleHelp reverses this calculation, so the two must change
    // together.
    if (drawsUnstretched()) {
        rx = (x + WX + (MAP_IMAGE_WIDTH - Width) / 2) / MAP_WINDOW_INPUT_FIELD_SIZE + 1;
        ry = (y + WY + (MAP_IMAGE_HEIGHT - Height) / 2) / MAP_WINDOW_INPUT_FIELD_SIZE + 1;
    } else {
        rx = (x * MAP_IMAGE_WIDTH / Width + WX) / MAP_WINDOW_INPUT_FIELD_SIZE + 1;
        ry = (y * MAP_IMAGE_HEIGHT / Height + WY) / MAP_WINDOW_INPUT_FIELD_SIZE + 1;
    }
    // The search goes from the top floor downwards and stops at the first that takes the click.
    // Floor 0 is never tested: it is the answer when no higher floor qualifies.
    for (rz = HighestFloor; rz > 0; --rz)
        if (FloorTakesClick(rx, ry, rz)) break;
}
PASS_ON(x, y)

std::uint32_t CMapWindow::getCreatureAtPoint(int x, int y) try {
    // Going backwards lets the later label win where cells overlap.
    for (int Index = NumberOfCreatureLabels - 1; Index >= 0; --Index) {
        const TCreatureLabel& Label = CreatureLabels[Index];
        const TCreature* Creature = GetCreature(Label.CreatureID);
        // Labels hold only IDs, so a creature may have gone since its label was made.
        if (Creature == nullptr) continue;
        int rx = Creature->PosX, ry = Creature->PosY, rz = Creature->PosZ;
        AbsoluteToWindow(rx, ry, rz);
        // The creature's current position can lie off the stored map, so it is checked before
        // GroundCovers queries the fields there.
        if (!In(rx, 0, MAPSIZE_X - 1) || !In(ry, 0, MAPSIZE_Y - 1) || rz > MAPSIZE_Z - 1) continue;
        if (GroundCovers(rx, ry, rz + 1, HighestFloor)) continue;
        bool Hit = false;
        if (drawsUnstretched()) {
            // A label marks the middle of the cell horizontally but its top vertically, which is
            // why x is tested to both sides and y only downwards. In a 480 x 352 window, a label
            // at (240, 160) is hit from x 224 to 256 and y 160 to 192.
            const int cx = Label.X - (MAP_IMAGE_WIDTH - Width) / 2;
            const int cy = Label.Y - (MAP_IMAGE_HEIGHT - Height) / 2;
            Hit = In(x, cx - MAP_WINDOW_INPUT_FIELD_SIZE / 2, cx + MAP_WINDOW_INPUT_FIELD_SIZE / 2) &&
                  In(y, cy, cy + MAP_WINDOW_INPUT_FIELD_SIZE);
        } else {
            // The same test with label and cell scaled: at 960 x 704 the label (240, 160) moves to
            // (480, 320) and the cell becomes 64 x 64.
            const int cx = Label.X * Width / MAP_IMAGE_WIDTH;
            const int cy = Label.Y * Height / MAP_IMAGE_HEIGHT;
            const int fw = Width / MAP_WIDTH;
            const int fh = Height / MAP_HEIGHT;
            Hit = In(x - cx, -(fw / 2), fw / 2) && In(y - cy, 0, fh);
        }
        if (Hit) return Label.CreatureID;
    }
    return 0;
}
PASS_ON(x, y)

bool CMapWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    // Child components get the event first, and one that takes it keeps it from the map. The other
    // mouse handlers here do the same.
    if (CGUIComposite::handleLeftButtonDown(x, y, Flags)) return true;
    int rx = 0, ry = 0, rz = 0;
    if (!FieldUnderPointer(*this, x, y, rx, ry, rz)) return true;
    // The press only notes what could be dragged; the release decides by the action state whether
    // it was a drag.
    const TPlacedObject Moved = TopObject(GetTopMoveObject, rx, ry, rz);
    if (Moved.Object.Type != EMPTY_ITEM) SetDragSource(Moved.Object, Moved.x, Moved.y, Moved.z, Moved.Stack);
    return true;
}
PASS_ON(x, y)

bool CMapWindow::handleLeftButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonUp(x, y, Flags)) return true;
    int rx = 0, ry = 0, rz = 0;
    if (!FieldUnderPointer(*this, x, y, rx, ry, rz)) return true;
    switch (GetActionState()) {
        case ACTIONSTATE_USE_WITH:
            FinishUseWith(TopObject(GetTopUseWithObject, rx, ry, rz));
            break;
        case ACTIONSTATE_HOTKEY_OBJECT:
            SetStatusMessage("Please select an object in your inventory.");
            break;
        case ACTIONSTATE_TRADE_WITH:
            // The partner is found by the pixel and the drawn label rather than by the field,
            // since a walking creature is drawn away from its field.
            FinishTradeWith(getCreatureAtPoint(x, y));
            break;
        case ACTIONSTATE_DRAG: {
            int ToX = rx, ToY = ry, ToZ = rz;
            WindowToAbsolute(ToX, ToY, ToZ);
            FinishDrag(ToX, ToY, ToZ, Flags);
            break;
        }
        default:
            // A held modifier, or the click of both buttons, makes the release a right click.
            if (Flags != 0)
                handleRightButtonUp(x, y, Flags);
            else
                WalkTo(rx, ry);
            break;
    }
    return true;
}
PASS_ON(x, y)

bool CMapWindow::handleRightButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleRightButtonUp(x, y, Flags)) return true;
    int rx = 0, ry = 0, rz = 0;
    if (!FieldUnderPointer(*this, x, y, rx, ry, rz)) return true;
    // The slots keep what the last click found: a dark field is no click on anything.
    if (isFieldDark(rx, ry)) {
        SetInfoTalkbox(TALK_INFO_MESSAGE, NOTHING_TO_SEE);
        return true;
    }
    // Emptying the slots first means that a click that finds nothing leaves them empty, so Look,
    // Use and OpenObjectMenu do nothing instead of acting on the previous click's object.
    SetLookedObject(TObject(), 0, 0, 0, 0);
    SetUsedObject(TObject(), 0, 0, 0, 0);
    LookedCreatureID = 0;
    // Looking and using have separate queries, so one click can put different objects into the two
    // slots.
    const TPlacedObject Looked = TopObject(GetTopLookObject, rx, ry, rz);
    if (Looked.Object.Type != EMPTY_ITEM) SetLookedObject(Looked.Object, Looked.x, Looked.y, Looked.z, Looked.Stack);
    const TPlacedObject Used = TopObject(GetTopUseObject, rx, ry, rz);
    if (Used.Object.Type != EMPTY_ITEM) SetUsedObject(Used.Object, Used.x, Used.y, Used.z, Used.Stack);
    if (const std::uint32_t CreatureID = getCreatureAtPoint(x, y); CreatureID != 0) LookedCreatureID = CreatureID;
    // This has to come last, because it takes the object and the creature from the slots and
    // LookedCreatureID, not from the pixel.
    ActOnRightClick(Flags);
    return true;
}
PASS_ON(x, y)

bool CMapWindow::handleHelp(int x, int y) try {
    if (CGUIComposite::handleHelp(x, y)) return true;
    int rx = 0, ry = 0, rz = 0;
    if (!FieldUnderPointer(*this, x, y, rx, ry, rz)) return false;
    if (isFieldDark(rx, ry)) return false;
    int Stack = 0;
    const TObject Looked = GetTopLookObject(rx, ry, rz, Stack);
    int Context = 0;
    // The first match wins: a creature, then an object with a help entry of its own, then a
    // container. A container with its own entry thus shows that one. If the context is still 0,
    // the answer is false.
    if (Looked.Type == CREATURE) {
        Context = static_cast<std::uint32_t>(Looked.Data) == GetPlayerID() ? HELP_PLAYER : HELP_CREATURE;
    } else if (Looked.Type != EMPTY_ITEM && GetObjectFlag(Looked.Type, LENSHELP)) {
        Context = GetObjectLensHelp(Looked.Type);
    } else if (Looked.Type != EMPTY_ITEM && GetObjectFlag(Looked.Type, MAP_WINDOW_INPUT_FLAG_CONTAINER)) {
        Context = HELP_CONTAINER;
    }
    if (Context == 0) return false;

    const TCreature& Self = Player();
    const int WX = Self.getWalkOffsetX();
    const int WY = Self.getWalkOffsetY();
    CHECK_AS(GuiHooks().HelpRectangle != nullptr, "GuiHooks().HelpRectangle!=NULL");
    // The rectangle is changed in place by adding the field's offset, so it must already hold the
    // corner that offset is measured from.
    TRectangle& Help = GuiHooks().HelpRectangle();
    if (drawsUnstretched()) {
        // Finds the left edge of the field from its column. For column 8 in a 480 wide window with
        // the player at rest this gives 256 - 32 = 224, the first pixel that getFieldAtPoint maps
        // to column 8.
        Help.x += rx * MAP_WINDOW_INPUT_FIELD_SIZE - (MAP_IMAGE_WIDTH - Width) / 2 - WX - MAP_WINDOW_INPUT_FIELD_SIZE;
        Help.y += ry * MAP_WINDOW_INPUT_FIELD_SIZE - (MAP_IMAGE_HEIGHT - Height) / 2 - WY - MAP_WINDOW_INPUT_FIELD_SIZE;
        Help.width = MAP_WINDOW_INPUT_FIELD_SIZE;
        Help.height = MAP_WINDOW_INPUT_FIELD_SIZE;
    } else {
        // The same edge scaled to the window: at 960 wide, 224 becomes 448 and the field is 64
        // wide.
        Help.x += (rx * MAP_WINDOW_INPUT_FIELD_SIZE - WX - MAP_WINDOW_INPUT_FIELD_SIZE) * Width / MAP_IMAGE_WIDTH;
        Help.y += (ry * MAP_WINDOW_INPUT_FIELD_SIZE - WY - MAP_WINDOW_INPUT_FIELD_SIZE) * Height / MAP_IMAGE_HEIGHT;
        Help.width = MAP_WINDOW_INPUT_FIELD_SIZE * Width / MAP_IMAGE_WIDTH;
        Help.height = MAP_WINDOW_INPUT_FIELD_SIZE * Height / MAP_IMAGE_HEIGHT;
    }
    GuiHooks().SetHelpContext(Context);
    return true;
}
PASS_ON(x, y)
