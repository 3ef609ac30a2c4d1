/*
 * Applies the game server's messages that create, change, delete or move single objects in the map
 * window. Positions arrive absolute and are converted to window coordinates; then the object on
 * the field and the creature's record are changed together, and the automap is told of each field
 * touched. A creature stands on a field as a pseudo-object that holds only its id, while its
 * position, direction and walk live in the record. Messages can also name a creature by id instead
 * of by field. When map and message disagree, an error is thrown with a dump of the fields
 * concerned.
 */
#include "net/map_handlers.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/error.h"
#include "net/frame.h"
#include "net/map_data.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/map.h"
#include "world/object_types.h"

namespace {

bool IsCreatureDescription(int Type) { return Type == UNKNOWNCREATURE || Type == OUTDATEDCREATURE || Type == CREATURE; }

// The entry of a create or change message: a creature's pseudo-object or an object with its data.
TObject ReadEntry(int rx, int ry, int rz) {
    // All three kinds of creature description end up as the same pseudo-object of type CREATURE,
    // with the id in Data. The id passes through int and is cast back to unsigned wherever it is
    // compared.
    const int Type = GetWord();
    if (IsCreatureDescription(Type))
        return TObject(CREATURE, static_cast<int>(ReadCreatureDescription(Type, rx, ry, rz)));
    TObject Object(Type);
    ReadObjectData(Object);
    return Object;
}

void ReadPosition(int& x, int& y, int& z) {
    x = GetWord();
    y = GetWord();
    z = GetByte();
}

// Clears only the record's flag; the pseudo-object on the field is the caller's business. An id
// without a record is ignored.
void TakeOutOfView(std::uint32_t CreatureID) {
    if (TCreature* Creature = GetCreature(CreatureID)) Creature->OnMap = 0;
}

// The field's objects in draw order, then its ten stack positions.
void ListField(std::ostringstream& Text, int rx, int ry, int rz, const char* First, const char* Second) {
    Text << First;
    // GetNextMapObject takes no field, so the walk continues from a position kept outside this
    // loop; starting another walk inside it would derail this one.
    for (TObject Object = GetFirstMapObject(rx, ry, rz); Object.Type != EMPTY_ITEM; Object = GetNextMapObject()) {
        Text << " (" << Object.Type << "," << Object.Data << ")";
    }
    Text << "\n" << Second;
    const TMapPoint& Point = GetMapPoint(rx, ry, rz);
    for (int Position = 0; Position < OBJECTS_PER_POINT; ++Position) {
        if (Position < Point.getObjectCount()) {
            const TObject& Object = Point.getObject(Position);
            Text << " (" << Object.Type << "," << Object.Data << ")";
        } else {
            Text << "(-)";
        }
    }
}

std::string FieldDump(int rx, int ry, int rz, const int* StackPos) {
    std::ostringstream Text;
    Text << " hx: " << rx << " hy: " << ry << " hz: " << rz;
    if (StackPos) Text << " Pos: " << *StackPos;
    Text << "\n";
    // The dump is made while an error is being reported, so a failure in it is added to the text
    // instead of replacing the error that matters.
    try {
        ListField(Text, rx, ry, rz, " Cylinder (1): ", " Cylinder (2): ");
    } catch (const TMyException& Error) {
        Text << "\nException during cylinder looping: \n" << Error.getMessage();
    }
    return Text.str();
}

// A copy of the object at StackPos; the field must hold one there.
TObject ExpectedObject(int rx, int ry, int rz, int StackPos) {
    const TObject Object = GetMapObject(rx, ry, rz, StackPos);
    // Positions count from 0, so with three objects on the field 2 passes and 3 fails.
    if (StackPos >= GetMapPoint(rx, ry, rz).getObjectCount()) {
        THROW_ERROR("Object is not where it should be", FieldDump(rx, ry, rz, &StackPos));
    }
    return Object;
}

// The x axis wins on a diagonal: (1, -1) gives direction 1. With no horizontal movement, such as a
// pure change of floor, the direction stays as it was.
void TurnTowards(TCreature& Creature, int dx, int dy) {
    if (dx > 0)
        Creature.LookDirection = 1;
    else if (dx < 0)
        Creature.LookDirection = 3;
    else if (dy < 0)
        Creature.LookDirection = 0;
    else if (dy > 0)
        Creature.LookDirection = 2;
}

// Diagonals count as steps, and so does (0, 0, 0). A change of floor or a distance of two is a
// jump.
bool IsStep(int dx, int dy, int dz) { return dz == 0 && std::abs(dx) <= 1 && std::abs(dy) <= 1; }

// Empty when the step found a ground to walk on.
std::string StartStep(TCreature& Creature, int dx, int dy, int trx, int try_, int trz) {
    // The walk needs the waypoints of the ground, so the first object of the target must be a
    // bank. Otherwise nothing is started and the text goes back to the caller, which throws it
    // with the details it has.
    const TObject Ground = GetFirstMapObject(trx, try_, trz);
    if (!GetObjectFlag(Ground.Type, BANK)) {
        return "MoveCreature has been received for a coordinate where there is no bank as first object [bug0000484]";
    }
    Creature.startWalk(dx, dy, GetBankWaypoints(Ground.Type));
    return "";
}

// Used for moves too far to be walked. The player's walk is ended by StopPlayerWalk, while other
// creatures get a walk of zero length after the turn.
void Jump(TCreature& Creature, int dx, int dy) {
    if (Creature.CreatureID == GetPlayerID()) StopPlayerWalk();
    TurnTowards(Creature, dx, dy);
    if (Creature.CreatureID != GetPlayerID()) Creature.startWalk(0, 0, 0);
}

// Null tells the caller to print the type as a number.
const char* CreatureKindText(int Type) {
    if (Type == UNKNOWNCREATURE) return " (UNKNOWNCREATURE, ";
    if (Type == OUTDATEDCREATURE) return " (OUTDATEDCREATURE, ";
    return nullptr;
}

std::string MoveDump(int x, int y, int z, int StackPos, int tx, int ty, int tz, std::uint32_t CreatureID) {
    // The caller passes absolute coordinates; the window copies are needed to look up the fields,
    // and the dump shows both.
    int srx = x, sry = y, srz = z, trx = tx, try_ = ty, trz = tz;
    AbsoluteToWindow(srx, sry, srz);
    AbsoluteToWindow(trx, try_, trz);
    std::ostringstream Text;
    Text << " StartX: " << srx << " StartY: " << sry << " StartZ: " << srz << "\n RNum: " << StackPos
         << "\n DestX: " << trx << " DestY: " << try_ << " DestZ: " << trz << "\n dx: " << tx - x << " dy: " << ty - y
         << " dz: " << tz - z << "\n abs_sx: " << x << " abs_sy: " << y << " abs_sz: " << z << "\n abs_zx: " << tx
         << " abs_zy: " << ty << " abs_zz: " << tz << "\n";
    try {
        ListField(Text, srx, sry, srz, " Start Cylinder (1): ", " Start Cylinder (2): ");
        Text << "\n";
        ListField(Text, trx, try_, trz, " Destination Cylinder (1): ", " Destination Cylinder (2): ");
    } catch (const TMyException& Error) {
        Text << "\nException during cylinder looping: \n" << Error.getMessage();
    }
    // An id of 0 stands for no creature found, and the dump then ends with the two fields.
    if (const TCreature* Creature = CreatureID ? GetCreature(CreatureID) : nullptr) {
        Text << "\n ID: " << Creature->CreatureID << " Name: " << Creature->Name << "\n RealX: " << Creature->PosX
             << " RealY: " << Creature->PosY << " RealZ: " << Creature->PosZ << " DeltaX: " << Creature->WalkOffsetX
             << " DeltaY: " << Creature->WalkOffsetY;
    }
    return Text.str();
}

// Takes the creature's object off its field when that field is in view and holds it; the creature may stand
// elsewhere on the map than its record says only after an error, and then there is nothing to take.
void TakeCreatureOffField(std::uint32_t CreatureID, int x, int y, int z) {
    int rx = x, ry = y, rz = z;
    AbsoluteToWindow(rx, ry, rz);
    // The record's position may lie outside the window, where there is no field to look up.
    if (!In(rx, 0, MAPSIZE_X - 1) || !In(ry, 0, MAPSIZE_Y - 1) || !In(rz, 0, MAPSIZE_Z - 1)) return;
    const TMapPoint& Point = GetMapPoint(rx, ry, rz);
    for (int Position = 0; Position < Point.getObjectCount(); ++Position) {
        const TObject& Object = Point.getObject(Position);
        // The search goes by id, since a message that names a creature by id gives no stack
        // position.
        if (Object.Type != CREATURE || static_cast<std::uint32_t>(Object.Data) != CreatureID) continue;
        DeleteMapObject(rx, ry, rz, Position);
        RecordIntoAutomap(rx, ry, rz);
        // Leaving at once matters: the deletion has changed the field that the loop is walking
        // over.
        return;
    }
}

// Looks for the player's pseudo-object on the field at the map centre, so that a map out of step
// with the server is reported before a move builds on it.
void CheckPlayerObject() {
    int rx = 0, ry = 0, rz = 0;
    GetMapCenter(rx, ry, rz);
    AbsoluteToWindow(rx, ry, rz);
    for (TObject Object = GetFirstMapObject(rx, ry, rz); Object.Type != EMPTY_ITEM; Object = GetNextMapObject()) {
        if (Object.Type == CREATURE && static_cast<std::uint32_t>(Object.Data) == GetPlayerID()) return;
    }
    // A full field may have pushed the player's object off: nothing to tell then.
    if (GetMapPoint(rx, ry, rz).getObjectCount() == OBJECTS_PER_POINT) return;
    THROW_ERROR("Player object is not where it should be", FieldDump(rx, ry, rz, nullptr));
}
}  // namespace

// 106: position, u8 StackPos, an object or a creature description
void ReceiveCreateOnMap() {
    // Declared outside the try block so that PASS_ON can still name the position.
    int rx = 0, ry = 0;
    try {
        int rz = 0;
        ReadPosition(rx, ry, rz);
        AbsoluteToWindow(rx, ry, rz);
        const int StackPos = GetByte();
        // The creature description writes its record: the field must be in view first.
        GetMapPointNumber(rx, ry, rz);
        const TObject Entry = ReadEntry(rx, ry, rz);
        // With this value InsertMapObject finds the place itself; any other value is taken as the
        // position to insert at.
        if (StackPos == STACKPOS_BY_KIND)
            InsertMapObject(rx, ry, rz, Entry);
        else
            InsertMapObjectAt(rx, ry, rz, StackPos, Entry);
        if (Entry.Type == CREATURE && static_cast<std::uint32_t>(Entry.Data) == GetPlayerID()) StopPlayerWalk();
        RecordIntoAutomap(rx, ry, rz);
    }
    PASS_ON(rx, ry)
}

// 107: position, u8 StackPos, an entry; or u16 0xFFFF, u32 CreatureID, a creature description
void ReceiveChangeOnMap() {
    int rx = 0, ry = 0;
    try {
        rx = GetWord();
        // The first word decides the form of the message: this value stands where x would be and
        // announces a creature id instead of a position.
        if (rx == POSITION_BY_ID) {
            const std::uint32_t CreatureID = GetDWord();
            const int Type = GetWord();
            // Tested before anything changes, so a wrong type leaves the named creature in view.
            if (!IsCreatureDescription(Type)) THROW_ERROR("Received an object when a creature was expected.", "");
            // This has to come before the description, which sets OnMap again. If both carry the
            // same id the creature ends up in view; in the reverse order it would vanish.
            TakeOutOfView(CreatureID);
            // No field is named: the described creature stays where it is, whichever id it carries.
            ReadCreatureDescription(Type, 0, 0, 0, false);
            return;
        }
        ry = GetWord();
        int rz = GetByte();
        AbsoluteToWindow(rx, ry, rz);
        const int StackPos = GetByte();
        const TObject Old = ExpectedObject(rx, ry, rz, StackPos);
        // The old creature is taken out before the entry is read, because the entry may describe
        // the same creature and put it back in view.
        if (Old.Type == CREATURE) TakeOutOfView(static_cast<std::uint32_t>(Old.Data));
        const TObject Entry = ReadEntry(rx, ry, rz);
        ChangeMapObject(rx, ry, rz, StackPos, Entry);
        RecordIntoAutomap(rx, ry, rz);
    }
    PASS_ON(rx, ry)
}

// 108: position, u8 StackPos; or u16 0xFFFF, u32 CreatureID
void ReceiveDeleteOnMap() {
    int rx = 0, ry = 0;
    try {
        rx = GetWord();
        if (rx == POSITION_BY_ID) {
            // Only the record is touched here; no field is named, so the map and automap stay as
            // they are.
            TakeOutOfView(GetDWord());
            return;
        }
        ry = GetWord();
        int rz = GetByte();
        AbsoluteToWindow(rx, ry, rz);
        const int StackPos = GetByte();
        // A copy, so its id can still be used whatever happens to the field.
        const TObject Old = ExpectedObject(rx, ry, rz, StackPos);
        if (Old.Type == CREATURE) TakeOutOfView(static_cast<std::uint32_t>(Old.Data));
        DeleteMapObject(rx, ry, rz, StackPos);
        RecordIntoAutomap(rx, ry, rz);
    }
    PASS_ON(rx, ry)
}

// 109: position, u8 StackPos, position; or u16 0xFFFF, u32 CreatureID, position
void ReceiveMoveCreature() try {
    // Runs before the move is applied, because the move itself may take the player's object off
    // its field.
    CheckPlayerObject();
    const int x = GetWord();
    if (x != POSITION_BY_ID) {
        const int y = GetWord();
        const int z = GetByte();
        const int StackPos = GetByte();
        int tx = 0, ty = 0, tz = 0;
        ReadPosition(tx, ty, tz);
        MoveObjectOnMap(x, y, z, StackPos, tx, ty, tz);
        return;
    }
    const std::uint32_t CreatureID = GetDWord();
    int tx = 0, ty = 0, tz = 0;
    ReadPosition(tx, ty, tz);
    MoveCreatureTo(CreatureID, tx, ty, tz);
}
PASS_ON()

void MoveObjectOnMap(int x, int y, int z, int StackPos, int tx, int ty, int tz) try {
    // From (100, 50, 7) to (101, 49, 7) the differences are 1, -1 and 0, which is a diagonal step;
    // to (100, 50, 6) dz is -1, so the creature jumps.
    const int dx = tx - x, dy = ty - y, dz = tz - z;
    int srx = x, sry = y, srz = z, trx = tx, try_ = ty, trz = tz;
    AbsoluteToWindow(srx, sry, srz);
    AbsoluteToWindow(trx, try_, trz);
    // A target out of view fails before the creature or the map has changed.
    GetMapPointNumber(trx, try_, trz);
    // Kept as a copy, because the same object is inserted at the target after it has been deleted
    // here.
    const TObject Object = GetMapObject(srx, sry, srz, StackPos);
    // Both kinds of failure are collected here and thrown in one place, before any object is
    // moved.
    std::string Failure;
    std::uint32_t CreatureID = 0;
    if (Object.Type != CREATURE) {
        std::ostringstream Text;
        Text << "MoveCreature has been received for a coordinate where there is no creature anymore [bug0000017]";
        if (Object.Type != EMPTY_ITEM) {
            const char* Kind = CreatureKindText(Object.Type);
            if (Kind)
                Text << Kind;
            else
                Text << " (" << Object.Type << ", ";
            Text << Object.Data << ")";
        }
        Failure = Text.str();
    } else if (TCreature* Creature = GetCreature(static_cast<std::uint32_t>(Object.Data))) {
        // Reached only if the id has a record. Without one no walk starts, yet the pseudo-object
        // is still moved below.
        CreatureID = Creature->CreatureID;
        if (IsStep(dx, dy, dz))
            Failure = StartStep(*Creature, dx, dy, trx, try_, trz);
        else
            Jump(*Creature, dx, dy);
        Creature->PosX += dx;
        Creature->PosY += dy;
        Creature->PosZ += dz;
    }
    if (!Failure.empty()) THROW_ERROR(Failure, MoveDump(x, y, z, StackPos, tx, ty, tz, CreatureID));
    DeleteMapObject(srx, sry, srz, StackPos);
    RecordIntoAutomap(srx, sry, srz);
    // The message gives no stack position for the target, so InsertMapObject chooses the place.
    InsertMapObject(trx, try_, trz, Object);
    RecordIntoAutomap(trx, try_, trz);
}
PASS_ON(x, y)

void MoveCreatureTo(std::uint32_t CreatureID, int tx, int ty, int tz) try {
    TCreature* Creature = GetCreature(CreatureID);
    if (!Creature) return;
    // The message names no starting field, so the distance is measured from the position in the
    // record.
    const int dx = tx - Creature->PosX, dy = ty - Creature->PosY, dz = tz - Creature->PosZ;
    int trx = tx, try_ = ty, trz = tz;
    AbsoluteToWindow(trx, try_, trz);
    // Called only to fail when the target is out of view, before a walk starts or the old field is
    // changed.
    GetMapPointNumber(trx, try_, trz);
    if (IsStep(dx, dy, dz)) {
        const std::string Failure = StartStep(*Creature, dx, dy, trx, try_, trz);
        if (!Failure.empty()) THROW_ERROR(Failure, "");
    } else {
        Jump(*Creature, dx, dy);
    }
    // Must run while the record still holds the old position, as that is where the pseudo-object
    // is searched for.
    TakeCreatureOffField(CreatureID, Creature->PosX, Creature->PosY, Creature->PosZ);
    Creature->PosX = tx;
    Creature->PosY = ty;
    Creature->PosZ = tz;
    // Built anew from the id, since the old field may have been out of view and given nothing to
    // carry over.
    InsertMapObject(trx, try_, trz, TObject(CREATURE, static_cast<int>(CreatureID)));
    RecordIntoAutomap(trx, try_, trz);
}
PASS_ON(CreatureID)
