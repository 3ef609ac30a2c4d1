/*
 * Builds the right-click menus for objects and creatures and carries out the entry that was
 * chosen. A constructor copies what was clicked, adds only the entries that fit the state at that
 * moment and finishes with arrange; handleEvent later gets the number of the chosen entry. Both
 * menus offer that number to performCreatureEvent first, and only a number it declines goes on to
 * the menu's own handling, where an unknown one fails a check. The creature is kept as an ID and
 * looked up again at the choice, because its record can go while the menu is open.
 */
#include "mapview/object_context_menu.h"

#include <memory>

#include "app/clipboard_copy.h"
#include "app/interaction_slots.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "appstate/report_context.h"
#include "chat/buddy_list.h"
#include "chat/ignore_list.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "net/client_messages.h"
#include "net/game_login.h"
#include "world/container_view.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
// Bit 7, value 128, of PlayerStateFlags. While it is set, addOwnRecordEntries offers neither the
// shared-experience entry nor the one for leaving the party.
constexpr int FIGHT_STATE_BIT = 1 << 7;
// Room for an entry's text with its terminator. The longest pattern, "Revoke %s's Invitation",
// takes 20 characters besides the name, which leaves 29 for the name.
constexpr int OBJECT_CONTEXT_MENU_ENTRY_SIZE = 50;
constexpr int OBJECT_CONTEXT_MENU_STATUS_TEXT_SIZE = 200;

enum : int {
    FLAG_GROUND = 0,
    OBJECT_CONTEXT_MENU_FLAG_CONTAINER = 4,
    FLAG_MULTIUSE = 7,
    FLAG_UNPASSABLE_FOR_TRADE = 13,
    FLAG_TRADEABLE = 17,
    FLAG_ROTATE = 21,
    FLAG_WRAP = 36,
    FLAG_UNWRAP = 37,
};

// The shortcut column shows only without the classic control.
const char* Shortcut(const char* Text) { return Preferences.ClassicControl ? nullptr : Text; }

// The empty item and the creature marker answer false before any lookup, so callers need no test
// of their own. The rotate entry relies on this when there is no used object.
bool Flag(int Type, int Number) { return Type != EMPTY_ITEM && Type != CREATURE && GetObjectFlag(Type, Number); }

// Serves the party flags, whose groups are not continuous ranges: 5 belongs to {3, 5, 7, 9}, while
// 4 and 6 belong to another group.
bool OneOf(int Value, std::initializer_list<int> Values) {
    for (int Candidate : Values)
        if (Candidate == Value) return true;
    return false;
}
}  // namespace

// The list itself decides the direction, so two calls in a row with the same name add it and take
// it off again.
void ToggleIgnore(const char* Name) {
    char Text[OBJECT_CONTEXT_MENU_STATUS_TEXT_SIZE];
    if (IsIgnored(0, Name)) {
        RemoveFromIgnoreList(Name);
        FormatBounded(Text, OBJECT_CONTEXT_MENU_STATUS_TEXT_SIZE, "You are no longer ignoring player %s.", Name);
    } else {
        AddToIgnoreList(Name, false);
        FormatBounded(Text, OBJECT_CONTEXT_MENU_STATUS_TEXT_SIZE, "You are now ignoring player %s.", Name);
    }
    AddTalk(0, Text, TALK_STATUS_MESSAGE, nullptr, 0, -1, false);
}

// Decides in two steps: the player's own flag P picks the group of possible entries, then the
// creature's flag T picks among them. With P = 4, for example, T = 2 gives the revoke entry, while
// T = 5 gives both passing the leadership and joining the aggression.
void CCreatureContextMenu::addPartyEntries(const TCreature& Creature) {
    const char* Name = Creature.Name;
    char Text[OBJECT_CONTEXT_MENU_ENTRY_SIZE];
    const int P = GetPlayerPartyFlag();
    const int T = Creature.PARTYFlag;
    // For these two states a creature with flag 1 can be joined, one with flag 11 gets no party
    // entry, and any other flag gets the invitation.
    if (OneOf(P, {0, 2})) {
        if (T == 1) {
            FormatBounded(Text, OBJECT_CONTEXT_MENU_ENTRY_SIZE, "Join %s's Party", Name);
            AddEntry(EVENT_JOIN_PARTY, Text);
        } else if (T != 11) {
            AddEntry(EVENT_INVITE_PARTY, "Invite to Party");
        }
    } else if (P == 1) {
        if (T == 2) {
            FormatBounded(Text, OBJECT_CONTEXT_MENU_ENTRY_SIZE, "Revoke %s's Invitation", Name);
            AddEntry(EVENT_REVOKE_INVITATION, Text);
        }
    } else if (OneOf(P, {3, 5, 7, 9})) {
        // The comparison takes in flag 11 as well as the flags from 3 to 10.
        if (T >= 3) AddEntry(EVENT_JOIN_AGGRESSION, "Join Aggression");
    } else if (OneOf(P, {4, 6, 8, 10})) {
        if (T == 2) {
            // The name fills the text here as in the other revoke entry, never a bare "%s".
            FormatBounded(Text, OBJECT_CONTEXT_MENU_ENTRY_SIZE, "Revoke %s's Invitation", Name);
            AddEntry(EVENT_REVOKE_INVITATION, Text);
        } else if (OneOf(T, {3, 5, 7, 9})) {
            FormatBounded(Text, OBJECT_CONTEXT_MENU_ENTRY_SIZE, "Pass Leadership to %s", Name);
            AddEntry(EVENT_PASS_LEADERSHIP, Text);
            AddEntry(EVENT_JOIN_AGGRESSION, "Join Aggression");
        } else if (T == 11) {
            AddEntry(EVENT_JOIN_AGGRESSION, "Join Aggression");
        } else {
            // Left over here are the flags not named above, such as 0, 1 and 4. T = 0 gets the
            // invitation alone, T = 4 gets the invitation and the aggression entry.
            AddEntry(EVENT_INVITE_PARTY, "Invite to Party");
            if (T >= 3) AddEntry(EVENT_JOIN_AGGRESSION, "Join Aggression");
        }
    } else if (P != HIGHEST_PARTY_FLAG) {
        // The reader takes the highest flag for every creature, the player's own too, while the party entries know
        // it only on another player: on the player it offers none. No flag beyond it passes the reader.
        CHECK_AS(false, "unknown player party flag", GetPlayerPartyFlag());
    }
}

// Both constructors call this only for an ID below FIRST_MONSTER_ID whose record they have just
// found. The lookup is repeated because the name and party flag come from the record; without one,
// nothing is added.
void CCreatureContextMenu::addPlayerBlock() try {
    const TCreature* Creature = CreatureID != 0 ? GetCreature(CreatureID) : nullptr;
    if (Creature == nullptr) return;
    const char* Name = Creature->Name;
    char Text[OBJECT_CONTEXT_MENU_ENTRY_SIZE];
    FormatBounded(Text, OBJECT_CONTEXT_MENU_ENTRY_SIZE, "Message to %s", Name);
    AddEntry(EVENT_MESSAGE_TO, Text);
    // Only the returned answer matters here. The channel number is asked for again when the entry
    // is chosen, so it is not kept in the menu.
    int Channel = 0;
    if (GetOwnPrivateChannel(&Channel)) AddEntry(EVENT_INVITE_PRIVATE_CHAT, "Invite to private chat");
    if (!GetBuddyList().isBuddy(Name)) AddEntry(EVENT_ADD_VIP, "Add to VIP list");
    // The ignore list is read now for the wording only. ToggleIgnore reads it again at the choice
    // and acts on the state it finds then.
    FormatBounded(Text, OBJECT_CONTEXT_MENU_ENTRY_SIZE, IsIgnored(0, Name) ? "Unignore %s" : "Ignore %s", Name);
    AddEntry(EVENT_IGNORE, Text);
    // The party entries follow from the player's own party state, which only its record holds: while the world
    // holds no record of the player there are none.
    if (GetPlayerID() != 0 && GetCreature(GetPlayerID()) != nullptr) addPartyEntries(*Creature);
    // Sets the two report entries apart as a group of their own; the same mark after them
    // separates whatever the caller adds next, such as the copy entry.
    SeparatorPending = true;
    AddEntry(EVENT_REPORT_NAME, "Report Name");
    AddEntry(EVENT_REPORT_BOT, "Report Bot/Macro");
    SeparatorPending = true;
}
PASS_ON()

bool CCreatureContextMenu::performCreatureEvent(int Event) try {
    // No creature on an object without one; none either when it vanished since the menu opened.
    TCreature* Creature = CreatureID != 0 ? GetCreature(CreatureID) : nullptr;
    // These events work by ID or need no creature at all, so they are handled before the record is
    // required. Attacking and following go ahead even when the lookup gave null.
    switch (Event) {
        case EVENT_ATTACK:
            // Attack and follow exclude each other, so setting one target clears the other. The
            // stored IDs are also what the next menu compares with to offer the stop entries.
            AttackTargetID = CreatureID;
            FollowTargetID = 0;
            SendAttack(CreatureID);
            return true;
        case EVENT_STOP_ATTACK:
            AttackTargetID = FollowTargetID = 0;
            // Stopping uses the same message as attacking, with 0 in place of a creature ID;
            // following works the same way.
            SendAttack(0);
            return true;
        case EVENT_FOLLOW:
            FollowTargetID = CreatureID;
            AttackTargetID = 0;
            SendFollow(CreatureID);
            return true;
        case EVENT_STOP_FOLLOW:
            FollowTargetID = AttackTargetID = 0;
            SendFollow(0);
            return true;
        case EVENT_SET_OUTFIT:
            SendRequestOutfit();
            return true;
        case EVENT_MOUNT:
            // Sends the state that was fixed together with the entry's text, so the request
            // matches the words the player chose even if the mount state has changed since.
            SendMount(MountRequested);
            return true;
        case EVENT_JOIN_AGGRESSION:
            SendJoinAggression(CreatureID);
            return true;
        case EVENT_LEAVE_PARTY:
            SendLeaveParty();
            return true;
        case EVENT_SHARED_EXPERIENCE:
            SendSetSharedExperience(SharingRequested);
            return true;
        case EVENT_REPORT_NAME:
        case EVENT_REPORT_BOT:
            // Without a record there is no name to report. The event still counts as handled,
            // otherwise the calling menu would take it for an unknown one.
            if (Creature != nullptr) {
                auto* Context = new TReportContext();
                Context->setName(Creature->Name, Event == EVENT_REPORT_BOT);
                PostControlMessage(REPORT_RULE_VIOLATION, 0, Context);  // the message owns the context
            }
            return true;
        default:
            break;
    }
    // Sorts out foreign events before the record is tested. An object without a creature has
    // CreatureID 0 and so a null Creature; if the null test came first, it would return true for
    // Look or Use as well, and the object menu would do nothing.
    switch (Event) {
        case EVENT_ADD_VIP:
        case EVENT_INVITE_PRIVATE_CHAT:
        case EVENT_INVITE_PARTY:
        case EVENT_JOIN_PARTY:
        case EVENT_REVOKE_INVITATION:
        case EVENT_PASS_LEADERSHIP:
        case EVENT_MESSAGE_TO:
        case EVENT_IGNORE:
        case EVENT_COPY_NAME:
            break;
        default:
            return false;
    }
    // A creature that vanished since the menu opened takes none of these.
    if (Creature == nullptr) return true;
    const char* Name = Creature->Name;
    switch (Event) {
        case EVENT_ADD_VIP:
            SendAddBuddy(Name);
            break;
        case EVENT_INVITE_PRIVATE_CHAT: {
            // The private channel may be gone since the entry was offered. Starting at -1 means
            // that nothing is sent unless a valid number has been filled in.
            int Channel = -1;
            GetOwnPrivateChannel(&Channel);
            if (Channel >= 0) SendInviteToChannel(Name, Channel);
            break;
        }
        case EVENT_INVITE_PARTY:
            SendInviteToParty(Creature->CreatureID);
            break;
        case EVENT_JOIN_PARTY:
            SendJoinParty(Creature->CreatureID);
            break;
        case EVENT_REVOKE_INVITATION:
            SendRevokePartyInvitation(Creature->CreatureID);
            break;
        case EVENT_PASS_LEADERSHIP:
            SendPassPartyLeadership(Creature->CreatureID);
            break;
        case EVENT_MESSAGE_TO:
            SendOpenPrivateChannel(Name);
            break;
        case EVENT_IGNORE:
            ToggleIgnore(Name);
            break;
        case EVENT_COPY_NAME:
            SetCheckedClipboardText(Name);
            break;
        default:
            break;
    }
    return true;
}
PASS_ON(Event)

// The entries that follow from the player's own record: its mount and its party state. Both are read now, so a
// record that goes before the choice changes nothing.
void CObjectContextMenu::addOwnRecordEntries() {
    // Holds the opposite of the present state and serves both the text and the later message: a
    // mounted player gets false, reads "Dismount" and sends SendMount(false).
    MountRequested = !IsPlayerMounted();
    AddEntry(EVENT_MOUNT, MountRequested ? "Mount" : "Dismount");
    // Stands after the mount entry, which therefore does not depend on party or fight state.
    // Outside a party, or with the fight bit set, the remaining entries are left out.
    if (!IsPlayerInParty() || (PlayerStateFlags & FIGHT_STATE_BIT) != 0) return;
    // Only the leader gets the switch for shared experience; other members go straight on to the
    // leave entry.
    if (IsPlayerPartyLeader()) {
        SharingRequested = !IsPlayerSharingExperience();
        AddEntry(EVENT_SHARED_EXPERIENCE, SharingRequested ? "Enable Shared Experience" : "Disable Shared Experience");
    }
    AddEntry(EVENT_LEAVE_PARTY, "Leave Party");
}

// Goes from the object itself to its place on the map, its container and last its creature. A
// looked object is required, while a used object and a creature may both be absent.
CObjectContextMenu::CObjectContextMenu(int x, int y, int maxX, int maxY) try {
    // The call fills the position and stack fields along with the object. handleEvent sends these
    // stored values, so the server is told what was clicked and not what lies there by the time of
    // the choice.
    LookedObject = GetLookedObject(LookedObjectX, LookedObjectY, LookedObjectZ, LookedObjectStack);
    UsedObject = GetUsedObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObjectStack);
    CreatureID = LookedCreatureID;
    CHECK_AS(LookedObject.Type != EMPTY_ITEM, "LookedObject != 0");
    AddEntry(EVENT_LOOK, "Look", Shortcut("(Shift)"));
    const int Used = UsedObject.Type;
    if (Used != EMPTY_ITEM) {
        if (Flag(Used, OBJECT_CONTEXT_MENU_FLAG_CONTAINER)) {
            // Such a position means that the object lies in an open container: X is the off-map
            // marker, and Y holds the container's number plus CONTAINER_POSITION. With 64 as that
            // offset, as the check text below has it, Y = 66 stands for container 2.
            if (UsedObjectX == NOT_ON_MAP && UsedObjectY >= CONTAINER_POSITION) {
                AddEntry(EVENT_OPEN, "Open", Shortcut("(Ctrl)"));
                AddEntry(EVENT_OPEN_NEW_WINDOW, "Open in new window");
            } else {
                // Anywhere else there is no surrounding container whose number could be used
                // again, so the plain "Open" carries the new-window event.
                AddEntry(EVENT_OPEN_NEW_WINDOW, "Open", Shortcut("(Ctrl)"));
            }
        } else if (Flag(Used, FLAG_MULTIUSE)) {
            AddEntry(EVENT_USE_WITH, "Use with ...", Shortcut("(Ctrl)"));
        } else {
            AddEntry(EVENT_USE, "Use", Shortcut("(Ctrl)"));
        }
        if (Flag(Used, FLAG_WRAP))
            AddEntry(EVENT_WRAP, "Wrap");
        else if (Flag(Used, FLAG_UNWRAP))
            AddEntry(EVENT_UNWRAP, "Unwrap");
    }
    if (Flag(Used, FLAG_ROTATE)) AddEntry(EVENT_ROTATE, "Rotate");
    if (LookedObjectX != NOT_ON_MAP) {
        // Converts copies, because the result comes back in the same variables. The fields must
        // keep the absolute position, which the browse and report events send.
        int rx = LookedObjectX, ry = LookedObjectY, rz = LookedObjectZ;
        AbsoluteToWindow(rx, ry, rz);
        // The bounds are tested first, so the map is asked only for positions inside the window.
        // The entry then needs a ground object at the bottom of the stack, index 0.
        if (rx >= 0 && rx < MAPSIZE_X && ry >= 0 && ry < MAPSIZE_Y && rz >= 0 && rz < MAPSIZE_Z &&
            Flag(GetMapObject(rx, ry, rz, 0).Type, FLAG_GROUND))
            AddEntry(EVENT_BROWSE_FIELD, "Browse Field");
        if (CanReportBugs) AddEntry(EVENT_REPORT_COORDINATE, "Report Coordinate");
    }
    SeparatorPending = true;
    if (LookedObject.Type != CREATURE && !Flag(LookedObject.Type, FLAG_UNPASSABLE_FOR_TRADE) &&
        Flag(LookedObject.Type, FLAG_TRADEABLE))
        AddEntry(EVENT_TRADE_WITH, "Trade with ...");
    if (LookedObjectX == NOT_ON_MAP && LookedObjectY >= CONTAINER_POSITION) {
        // The number taken from Y must belong to an open container, or the check fails. Moving up
        // is offered only when that container has a parent to move into.
        const TContainerView* View =
            TContainerViewManager::getInstance()->getContainerView(LookedObjectY - CONTAINER_POSITION);
        CHECK_AS(View != nullptr, "View != NULL", LookedObjectY);
        if (View->hasParent()) AddEntry(EVENT_MOVE_UP, "Move up");
    }
    if (CreatureID != 0) {
        if (CreatureID == GetPlayerID()) {
            AddEntry(EVENT_SET_OUTFIT, "Set Outfit");
            // The server may have given the player's record to another creature since the click.
            if (GetCreature(CreatureID) != nullptr) addOwnRecordEntries();
            SeparatorPending = true;
        } else {
            // A creature that is already the target gets the stop entry instead, so each pair
            // shows just one of its two entries.
            if (CreatureID == AttackTargetID)
                AddEntry(EVENT_STOP_ATTACK, "Stop Attack", Shortcut("(Alt)"));
            else
                AddEntry(EVENT_ATTACK, "Attack", Shortcut("(Alt)"));
            if (CreatureID == FollowTargetID)
                AddEntry(EVENT_STOP_FOLLOW, "Stop Follow");
            else
                AddEntry(EVENT_FOLLOW, "Follow");
            SeparatorPending = true;
            // IDs from FIRST_MONSTER_ID on are not players and get no message, party or report
            // entries. Copy Name below is added for them too.
            if (GetCreature(CreatureID) != nullptr && CreatureID < FIRST_MONSTER_ID) addPlayerBlock();
        }
        AddEntry(EVENT_COPY_NAME, "Copy Name");
    }
    arrange(x, y, maxX, maxY);
}
PASS_ON(x, y)

void CObjectContextMenu::handleEvent(int Event) try {
    // True means that the event was a creature event, even if nothing was sent because the
    // creature had gone; it must not reach the switch below.
    if (performCreatureEvent(Event)) return;
    switch (Event) {
        case EVENT_LOOK:
            SendLookAtObject(LookedObjectX, LookedObjectY, LookedObjectZ, LookedObject.Type, LookedObjectStack);
            break;
        case EVENT_USE:
            SendUseObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObject.Type, UsedObjectStack, 0);
            break;
        case EVENT_USE_WITH:
            PostControlMessage(START_USE_WITH, 0, 0);
            break;
        case EVENT_MOVE_UP: {
            CHECK_AS(LookedObjectX == NOT_ON_MAP, "LookedObjectX==0xFFFF");
            CHECK_AS(LookedObject.Type != CREATURE, "LookedObject.Type!=CREATURE");
            // For a cumulative type Data is the number of pieces, so a pile of 40 moves as a
            // whole; any other object counts as 1.
            const int Count = GetObjectFlag(LookedObject.Type, CUMULATIVE) ? LookedObject.Data : 1;
            // Source and target name the same container, since Y is repeated. The target differs
            // in its last coordinate, 254 in place of the object's own position.
            SendMoveObject(LookedObjectX, LookedObjectY, LookedObjectZ, LookedObject.Type, LookedObjectStack,
                           NOT_ON_MAP, LookedObjectY, 254, Count);
            break;
        }
        case EVENT_OPEN:
            // Both checks repeat the condition under which the constructor offered this event.
            // Without it the subtraction below would not give a container number.
            CHECK_AS(UsedObjectX == NOT_ON_MAP, "UsedObjectX==0xFFFF");
            CHECK_AS(UsedObjectY >= CONTAINER_POSITION, "UsedObjectY>=64");
            // The last argument is the number of the container the object lies in, so the opened
            // one takes over that number: Y = 66 gives 2.
            SendUseObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObject.Type, UsedObjectStack,
                          UsedObjectY - CONTAINER_POSITION);
            break;
        case EVENT_OPEN_NEW_WINDOW:
            // Asks for a free number at the time of the choice, so the containers already open
            // keep theirs.
            SendUseObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObject.Type, UsedObjectStack,
                          TContainerViewManager::getInstance()->getFreeID());
            break;
        case EVENT_TRADE_WITH:
            PostControlMessage(START_TRADE_WITH, 0, 0);
            break;
        case EVENT_ROTATE:
            SendRotateObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObject.Type, UsedObjectStack);
            break;
        case EVENT_BROWSE_FIELD:
            SendBrowseField(LookedObjectX, LookedObjectY, LookedObjectZ);
            break;
        case EVENT_REPORT_COORDINATE: {
            auto Field = std::make_unique<TFieldPosition>(TFieldPosition{LookedObjectX, LookedObjectY, LookedObjectZ});
            PostControlMessage(REPORTING, Field.release(), 0);  // the message owns the record
            break;
        }
        case EVENT_WRAP:
        case EVENT_UNWRAP:
            // Both entries send the same message; their numbers differ only so that the menu can
            // word them differently.
            SendWrapObject(UsedObjectX, UsedObjectY, UsedObjectZ, UsedObject.Type, UsedObjectStack);
            break;
        default:
            CHECK_AS(false, "unknown event", Event);
    }
}
PASS_ON(Event)

CAttackContextMenu::CAttackContextMenu(std::uint32_t _CreatureID, int x, int y, int maxX, int maxY) try {
    CreatureID = _CreatureID;
    if (CreatureID == AttackTargetID)
        AddEntry(EVENT_STOP_ATTACK, "Stop Attack");
    else
        AddEntry(EVENT_ATTACK, "Attack");
    if (CreatureID == FollowTargetID)
        AddEntry(EVENT_STOP_FOLLOW, "Stop Follow");
    else
        AddEntry(EVENT_FOLLOW, "Follow");
    SeparatorPending = true;
    if (GetCreature(CreatureID) != nullptr && CreatureID < FIRST_MONSTER_ID) addPlayerBlock();
    AddEntry(EVENT_COPY_NAME, "Copy Name");
    SeparatorPending = true;
    arrange(x, y, maxX, maxY);
}
PASS_ON(x, y)

void CAttackContextMenu::handleEvent(int Event) try {
    if (performCreatureEvent(Event)) return;
    // Each entry this menu adds is a creature event, so a number declined above was not offered
    // here.
    CHECK_AS(false, "unknown event", Event);
}
PASS_ON(Event)
