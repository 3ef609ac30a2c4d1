// The menus on objects and creatures: the object menu of a right click on the map, a container or the inventory,
// and the attack menu of the battle list. Both offer the same block of entries for other players.
#pragma once
#include <cstdint>

#include "mapview/context_menu.h"
#include "world/object.h"

class TCreature;

enum : int {
    EVENT_LOOK = 10001,
    EVENT_USE = 10002,
    EVENT_USE_WITH = 10003,
    EVENT_ATTACK = 10004,
    EVENT_STOP_ATTACK = 10005,
    EVENT_FOLLOW = 10006,
    EVENT_STOP_FOLLOW = 10007,
    EVENT_SET_OUTFIT = 10008,
    EVENT_MOUNT = 10009,
    EVENT_MOVE_UP = 10011,
    EVENT_OPEN = 10012,
    EVENT_OPEN_NEW_WINDOW = 10013,
    EVENT_TRADE_WITH = 10014,
    EVENT_ROTATE = 10015,
    EVENT_JOIN_AGGRESSION = 10016,
    EVENT_BROWSE_FIELD = 10017,
    EVENT_REPORT_COORDINATE = 10018,
    EVENT_WRAP = 10019,
    EVENT_UNWRAP = 10020,
    EVENT_ADD_VIP = 10021,
    EVENT_INVITE_PRIVATE_CHAT = 10022,
    EVENT_INVITE_PARTY = 10024,
    EVENT_JOIN_PARTY = 10025,
    EVENT_LEAVE_PARTY = 10026,
    EVENT_REVOKE_INVITATION = 10027,
    EVENT_PASS_LEADERSHIP = 10028,
    EVENT_SHARED_EXPERIENCE = 10029,
    EVENT_REPORT_NAME = 10030,
    EVENT_REPORT_BOT = 10032,
    EVENT_MESSAGE_TO = 10100,
    EVENT_IGNORE = 10101,
    EVENT_COPY_NAME = 10203,
};

// Ignores the player Name, or no longer, and says which in the console; the console's line menu offers it too.
void ToggleIgnore(const char* Name);

// The events both menus share, on the creature CreatureID.
class CCreatureContextMenu : public CGUIContextMenu {
protected:
    // Adds the entries for another player: messages, VIP and ignore lists, party and reports.
    void addPlayerBlock();
    // Adds the party entries on the player Creature, after the player's own party state.
    void addPartyEntries(const TCreature& Creature);
    // Performs the creature events; false for an event that is not one of them.
    bool performCreatureEvent(int Event);

    std::uint32_t CreatureID = 0;
    bool MountRequested = false;
    bool SharingRequested = false;  // what the shared-experience entry asks for, read when the menu opened
};

class CObjectContextMenu : public CCreatureContextMenu {
public:
    // Reads the looked and used objects and the looked creature that the right click has just recorded.
    CObjectContextMenu(int x, int y, int maxX, int maxY);

    void handleEvent(int Event) override;

private:
    void addOwnRecordEntries();

    TObject LookedObject;
    int LookedObjectStack = 0;
    int LookedObjectX = 0, LookedObjectY = 0, LookedObjectZ = 0;
    TObject UsedObject;
    int UsedObjectStack = 0;
    int UsedObjectX = 0, UsedObjectY = 0, UsedObjectZ = 0;
};

class CAttackContextMenu : public CCreatureContextMenu {
public:
    CAttackContextMenu(std::uint32_t CreatureID, int x, int y, int maxX, int maxY);

    void handleEvent(int Event) override;
};
