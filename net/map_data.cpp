/*
 * Decodes the game server's map messages into the window of floors held around the player, and
 * updates creature records, the automap and the player's walk along with it. The full map, border
 * and floor messages first set the map centre or shift the held content, then read what is new
 * through ReadMapArea or ReadFloor; a single field is cleared and read again. ReadField passes its
 * entries to ReadCreatureDescription or ReadObjectData and appends the results. Runs of empty
 * fields carry over between ReadField calls in FieldSkipCounter, so fields must be visited in the
 * order they were sent.
 */
#include "net/map_data.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "chat/speech_bubble.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "net/frame.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"
#include "world/scroll.h"

// Empty fields still to pass over. ReadMapArea, ReceiveFieldData and the floor messages zero it
// before their first field, so a count left by the end of one message cannot swallow fields of the
// next.
int FieldSkipCounter = 0;

namespace {
// The comparison includes this value: an id of exactly 0x40000000 gets its name capitalised,
// 0x3FFFFFFF does not.
constexpr std::uint32_t CAPITALISED_NAMES_FROM = 0x40000000;

// Goes over the whole window, because after a floor change the player's floor may be one that was
// already held and so did not pass through ReadField.
void RecordFloorIntoAutomap() {
    for (int rx = 0; rx < MAPSIZE_X; ++rx) {
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) UpdateAutomap(rx, ry);
    }
}

void SetPlayerPosition(int x, int y, int z) {
    MapCenterX = x;
    MapCenterY = y;
    MapCenterZ = z;
}

TColor MarkColour(int Index) { return TColor::fromIndex(Index); }

// Reads everything into locals and checks it before the first assignment, so a refused value
// leaves the creature's old outfit whole.
void ReadOutfit(TCreature& Creature) {
    const int OutfitType = GetWord();
    int OutfitData[4] = {};
    // The form with OutfitType 0 carries no addons byte; the creature then keeps the addons it
    // had.
    int Addons = Creature.Addons;
    if (OutfitType != 0) {
        for (int& Colour : OutfitData) Colour = GetByte();
        Addons = GetByte();
    } else {
        // Here the first element is an object type, not a colour, and the other three stay 0.
        OutfitData[0] = GetWord();
    }
    const int Mount = GetWord();
    // The object type is passed only for OutfitType 0; otherwise OutfitData[0] is a colour and
    // would be tested against the wrong table.
    CheckCreatureOutfit(OutfitType, OutfitType == 0 ? OutfitData[0] : 0, Mount);
    Creature.OutfitType = OutfitType;
    std::copy(std::begin(OutfitData), std::end(OutfitData), Creature.OutfitData);
    Creature.Addons = Addons;
    Creature.MountType = Mount;
}

// The fields that a new creature and a full update share, between the health and the unpassable flag.
void ReadCreatureDetails(TCreature& Creature, bool WithGuild) {
    Creature.HealthPercent = GetByte();
    const int Direction = GetByte();
    CheckLookDirection(Direction);
    Creature.LookDirection = Direction;
    ReadOutfit(Creature);
    Creature.LightIntensity = GetByte();
    Creature.LightColor = GetByte();
    Creature.Speed = GetWord();
    const int Skull = GetByte();
    CheckCreatureSkull(Skull);
    Creature.PKFlag = Skull;
    const int Party = GetByte();
    CheckCreatureParty(Party);
    Creature.PARTYFlag = Party;
    // Only the description of a new creature has this byte. Reading it for a full update would
    // shift every field after it by one.
    if (WithGuild) {
        const int Guild = GetByte();
        CheckCreatureGuild(Guild);
        Creature.GUILDFlag = Guild;
    }
    Creature.CreatureType = GetByte();
    Creature.setSpeechFlag(GetByte());
    const int Mark = GetByte();
    Creature.HasMark = Mark != NO_MARK_INDEX;
    // The colour is overwritten even when the index is 255, so HasMark has to be asked before
    // MarkColor means anything.
    Creature.MarkColor = MarkColour(Mark);
    Creature.PvPHelpers = GetWord();
    Creature.Unpassable = GetByte() != 0;
}

// What an unknown creature's full update carries, read and let go.
void SkipCreatureDetails() {
    // Going through the same reader takes exactly the bytes a known creature would take, which
    // keeps the next entry aligned, and applies the same checks.
    TCreature Scratch;
    ReadCreatureDetails(Scratch, false);
}

// Layout: u32 id to replace, u32 new id, a byte that is dropped, the name, then the details with
// the guild byte. The name is read into a local first, so the creature list is touched only once
// the name has arrived.
TCreature* ReadNewCreature() {
    const std::uint32_t OldCreatureID = GetDWord();
    const std::uint32_t CreatureID = GetDWord();
    GetByte();
    char Name[CHARACTER_NAME_LENGTH];
    GetString(Name, CHARACTER_NAME_LENGTH);
    TCreature* Creature = ReplaceCreature(OldCreatureID, CreatureID);
    CHECK_AS(Creature != nullptr, "Creature!=NULL", CreatureID);
    CopyBounded(Creature->Name, Name, CHARACTER_NAME_LENGTH);
    if (CreatureID >= CAPITALISED_NAMES_FROM) CapitalizeWords(Creature->Name);
    ReadCreatureDetails(*Creature, true);
    Creature->updateAnimations();
    return Creature;
}

// Both bytes are taken before the test for a missing creature, so an unknown id uses up as much of
// the message as a known one. It returns null then.
TCreature* ReadShortCreature(std::uint32_t CreatureID) {
    TCreature* Creature = GetCreature(CreatureID);
    const int Direction = GetByte();
    const int Unpassable = GetByte();
    CheckLookDirection(Direction);
    if (!Creature) return nullptr;
    Creature->LookDirection = Direction;
    Creature->Unpassable = Unpassable != 0;
    return Creature;
}

void CheckFloor(int z) { CHECK_AS(z <= LOWEST_FLOOR, "z<=LOWEST_FLOOR", z); }

// The held content has to move before the border is read, since the reading appends to the fields
// at the edge. For the top row the content shifts by (0, 1) and row 0 is filled; ReadMapArea does
// this on each floor it covers.
void ScrollAndReadBorder(int dx, int dy, int xmin, int ymin, int xmax, int ymax) {
    ScrollMap(dx, dy);
    ReadMapArea(xmin, ymin, xmax, ymax);
    TalkboxLayoutDirty = true;
}

void FinishFloorChange() {
    TalkboxLayoutDirty = true;
    StopPlayerWalk();
    RecordFloorIntoAutomap();
}
}  // namespace

void RecordIntoAutomap(int rx, int ry, int rz) {
    if (rz == GetMapFloorOffset()) UpdateAutomap(rx, ry);
}

void CheckCreatureOutfit(int OutfitType, int ObjectType, int Mount) {
    CHECK_AS(OutfitType == 0 || IsOutfitType(OutfitType), "OutfitType==0 || IsOutfitType(OutfitType)", OutfitType);
    CHECK_AS(ObjectType == 0 || IsObjectType(ObjectType), "ObjectType==0 || IsObjectType(ObjectType)", ObjectType);
    CHECK_AS(Mount == 0 || IsOutfitType(Mount), "Mount==0 || IsOutfitType(Mount)", Mount);
}

// The report text spells the bound as a number, so it must be changed together with the constant;
// the same goes for the three checks that follow.
void CheckCreatureSkull(int Skull) { CHECK_AS(In(Skull, 0, HIGHEST_PK_FLAG), "In(PKFlag,0,6)", Skull); }

void CheckCreatureParty(int Party) { CHECK_AS(In(Party, 0, HIGHEST_PARTY_FLAG), "In(PARTYFlag,0,11)", Party); }

void CheckCreatureGuild(int Guild) { CHECK_AS(In(Guild, 0, HIGHEST_GUILD_FLAG), "In(GUILDFlag,0,5)", Guild); }

void CheckLookDirection(int Direction) {
    CHECK_AS(In(Direction, 0, HIGHEST_LOOK_DIRECTION), "In(LookDirection,0,3)", Direction);
}

// How many bytes follow the type depends on the loaded object data: one for the mark, one more for
// a liquid or cumulative type, one more for two or more phases. A cumulative type with a single
// phase takes two. If the loaded flags differ from the server's, everything after this object is
// misread.
void ReadObjectData(TObject& Object) try {
    const int Mark = GetByte();
    Object.HasMark = Mark != NO_MARK_INDEX;
    if (Object.HasMark) Object.MarkColor = MarkColour(Mark);
    if (GetObjectFlag(Object.Type, LIQUIDCONTAINER) || GetObjectFlag(Object.Type, LIQUIDPOOL) ||
        GetObjectFlag(Object.Type, CUMULATIVE)) {
        Object.Data = GetByte();
    }
    if (GetObjectPhases(Object.Type) >= 2) {
        Object.setAnimation(GetObjectAnimation(Object.Type), false);
        // The phase is read even if the object ends up without an animation, because the byte is
        // in the message either way.
        const int Phase = GetByte();
        if (Object.Animation) Object.Animation->setPhase(Phase);
    }
}
PASS_ON(Object.Type)

std::uint32_t ReadCreatureDescription(int Type, int rx, int ry, int rz, bool AtField) try {
    TCreature* Creature = nullptr;
    std::uint32_t CreatureID = 0;
    switch (Type) {
        case UNKNOWNCREATURE:
            Creature = ReadNewCreature();
            CreatureID = Creature->CreatureID;
            break;
        case OUTDATEDCREATURE: {
            // An unknown creature still gets its pseudo-object: the id is returned either way.
            const std::uint32_t ID = GetDWord();
            Creature = GetCreature(ID);
            CreatureID = ID;
            if (Creature) {
                ReadCreatureDetails(*Creature, false);
                Creature->updateAnimations();
            } else {
                SkipCreatureDetails();
            }
            break;
        }
        case CREATURE:
            CreatureID = GetDWord();
            Creature = ReadShortCreature(CreatureID);
            break;
        default:
            return 0;
    }
    if (Creature) {
        // A message that names the creature by id alone has no field to convert, and passing zeros
        // through here would move the record.
        if (AtField) {
            int x = rx, y = ry, z = rz;
            WindowToAbsolute(x, y, z);
            Creature->setPosition(x, y, z);
        }
        Creature->OnMap = 1;
        // PlayerSpeed is a copy of the player's own record and is refreshed whenever a description
        // names the player.
        if (Creature->CreatureID == GetPlayerID()) PlayerSpeed = Creature->Speed;
    }
    return CreatureID;
}
PASS_ON(Type, rx)

void ReadField(int rx, int ry, int rz) try {
    // The field lies inside a run announced by an earlier end mark: nothing is read, but the
    // automap still has to learn that it is empty.
    if (FieldSkipCounter > 0) {
        --FieldSkipCounter;
        RecordIntoAutomap(rx, ry, rz);
        return;
    }
    int Entries = 0;
    int OldType = -1;
    // A first word at or above the mark means an empty field. A lower one is only remembered as
    // OldType, and the entries start with the word after it.
    int Type = GetWord();
    if (Type < FIELD_END_MARK) {
        for (;;) {
            OldType = Type;
            Type = GetWord();
            if (Type >= FIELD_END_MARK) break;
            try {
                if (Type == EMPTY_ITEM) {
                    THROW_ERROR("client recieved field with type 0 (" + std::to_string(rx) + "," + std::to_string(ry) +
                                    "," + std::to_string(rz) + ")",
                                "");
                }
                if (Type == UNKNOWNCREATURE || Type == OUTDATEDCREATURE || Type == CREATURE) {
                    const std::uint32_t CreatureID = ReadCreatureDescription(Type, rx, ry, rz);
                    // Creatures beyond the field's capacity are still read in full, to stay
                    // aligned, and their records updated; only the pseudo-object is left out. Any
                    // other entry beyond the capacity is an error.
                    if (Entries < OBJECTS_PER_POINT) AppendMapObject(rx, ry, rz, TObject(CREATURE, CreatureID));
                    ++Entries;
                    continue;
                }
                if (Entries >= OBJECTS_PER_POINT) {
                    THROW_ERROR("creature expected but got " + std::to_string(Type) + " at (" + std::to_string(rx) +
                                    "," + std::to_string(ry) + "," + std::to_string(rz) + ")",
                                "");
                }
                TObject Object(Type);
                ReadObjectData(Object);
                AppendMapObject(rx, ry, rz, Object);
                ++Entries;
            }
            PASS_ON(Type, OldType)
        }
    }
    // The mark closes this field and counts the empty ones after it: 0xFF00 gives 0, and 0xFF03
    // makes the next three calls return without reading.
    FieldSkipCounter = Type - FIELD_END_MARK;
    RecordIntoAutomap(rx, ry, rz);
}
PASS_ON(rx, ry)

void ReadMapArea(int xmin, int ymin, int xmax, int ymax) try {
    FieldSkipCounter = 0;
    int PlayerX = 0, PlayerY = 0, PlayerZ = 0;
    GetMapCenter(PlayerX, PlayerY, PlayerZ);
    CheckFloor(PlayerZ);
    // On the surface all floors of the window are read upwards from index 0. Below it they are
    // read downwards from index 4, with fewer near the bottom: PlayerZ 13 gives 4 to 0, PlayerZ 14
    // gives 4 to 1, PlayerZ 15 gives 4 to 2.
    const bool Surface = PlayerZ <= GROUND_FLOOR;
    const int First = Surface ? 0 : 4;
    const int Beyond = Surface ? MAPSIZE_Z : std::max(PlayerZ - 14, -1);
    const int Step = Surface ? 1 : -1;
    for (int rz = First; rz != Beyond; rz += Step) {
        for (int rx = xmin; rx <= xmax; ++rx) {
            for (int ry = ymin; ry <= ymax; ++ry) ReadField(rx, ry, rz);
        }
    }
}
PASS_ON(xmin, ymin)

void ReadFloor(int rz) try {
    // The counter is not reset here, so a run of empty fields can continue from one floor into the
    // next; the caller zeroes it once before the first floor.
    for (int rx = 0; rx < MAPSIZE_X; ++rx) {
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) ReadField(rx, ry, rz);
    }
}
PASS_ON(rz)

// 100: u16 x, u16 y, u8 z, then the whole window
void ReceiveFullMap() {
    int PlayerX = 0, PlayerY = 0;
    try {
        PlayerX = GetWord();
        PlayerY = GetWord();
        const int PlayerZ = GetByte();
        // The floor loops know floors down to the deepest only; anything deeper would read outside the window.
        CheckFloor(PlayerZ);
        // ReadMapArea picks its floors by the map centre, so the centre has to be set before the
        // reading starts.
        SetPlayerPosition(PlayerX, PlayerY, PlayerZ);
        ClearMap();
        // Each creature starts as out of view, and the descriptions that follow set OnMap again
        // for those the new window names.
        for (int Index = 0; Index < MAX_CREATURES; ++Index) Creatures[Index].OnMap = 0;
        ReadMapArea(0, 0, MAPSIZE_X - 1, MAPSIZE_Y - 1);
        TalkboxLayoutDirty = true;
        StopPlayerWalk();
    }
    PASS_ON(PlayerX, PlayerY)
}

// 101 to 104: the border row or column that comes into view
void ReceiveTopRow() try { ScrollAndReadBorder(0, 1, 0, 0, MAPSIZE_X - 1, 0); }
PASS_ON()

void ReceiveRightRow() try { ScrollAndReadBorder(-1, 0, MAPSIZE_X - 1, 0, MAPSIZE_X - 1, MAPSIZE_Y - 1); }
PASS_ON()

void ReceiveBottomRow() try { ScrollAndReadBorder(0, -1, 0, MAPSIZE_Y - 1, MAPSIZE_X - 1, MAPSIZE_Y - 1); }
PASS_ON()

void ReceiveLeftRow() try { ScrollAndReadBorder(1, 0, 0, 0, 0, MAPSIZE_Y - 1); }
PASS_ON()

// 105: u16 x, u16 y, u8 z, one field
void ReceiveFieldData() {
    int rx = 0, ry = 0;
    try {
        rx = GetWord();
        ry = GetWord();
        int rz = GetByte();
        AbsoluteToWindow(rx, ry, rz);
        // ReadField only appends, so the old objects have to go first.
        ClearMapField(rx, ry, rz, false);
        FieldSkipCounter = 0;
        ReadField(rx, ry, rz);
        RecordIntoAutomap(rx, ry, rz);
    }
    PASS_ON(rx, ry)
}

// 190: the floors that come into view above
void ReceiveTopFloor() try {
    int x = 0, y = 0, z = 0;
    GetMapCenter(x, y, z);
    // Above the top floor there is nothing the window could hold.
    CHECK_AS(z > 0, "PlayerZ>0", z);
    // Going up moves the centre one field along both axes, so (100, 200, 8) becomes (101, 201, 7).
    // ReceiveBottomFloor does the reverse.
    SetPlayerPosition(x + 1, y + 1, z - 1);
    const int NewZ = z - 1;
    if (NewZ > GROUND_FLOOR) {
        ChangeMapFloor(-1);
        FieldSkipCounter = 0;
        // Below ground one step up brings a single new floor, at the highest index ReadMapArea
        // uses there.
        ReadFloor(4);
    } else if (NewZ == GROUND_FLOOR) {
        ChangeMapFloor(-3);
        FieldSkipCounter = 0;
        // Coming up to the surface switches to its larger range of floors. Indexes 0 and 1 are not
        // in the message and rely on what ChangeMapFloor kept. From one surface floor to another
        // neither branch runs, as all surface floors are held already.
        for (int rz = 2; rz <= 7; ++rz) ReadFloor(rz);
    }
    FinishFloorChange();
}
PASS_ON()

// 191: the floors that come into view below
void ReceiveBottomFloor() try {
    int x = 0, y = 0, z = 0;
    GetMapCenter(x, y, z);
    CHECK_AS(z < LOWEST_FLOOR, "PlayerZ<LOWEST_FLOOR", z);
    SetPlayerPosition(x - 1, y - 1, z + 1);
    const int NewZ = z + 1;
    if (NewZ > GROUND_FLOOR + 1) {
        ChangeMapFloor(1);
        FieldSkipCounter = 0;
        // With NewZ 14 or 15 index 0 would lie below the deepest floor, so the message brings
        // nothing; ReadMapArea stops above index 0 for the same centres.
        if (NewZ < 14) ReadFloor(0);
    } else if (NewZ == GROUND_FLOOR + 1) {
        ChangeMapFloor(3);
        FieldSkipCounter = 0;
        // Read downwards, in the order ReadMapArea uses below ground, since a run of empty fields
        // may cross from one floor to the next.
        for (int rz = 2; rz >= 0; --rz) ReadFloor(rz);
    }
    FinishFloorChange();
}
PASS_ON()
