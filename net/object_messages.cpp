/*
 * Builds each object or target request as a byte list that begins with the message type, then
 * hands the list to SendClientMessage in one piece. The public functions only pick the type and
 * the order of the fields, and TClientMessage does the encoding. Attack and follow requests share
 * SendTarget, so one counter numbers both.
 */
#include "net/object_messages.h"

#include <vector>

#include "foundation/error.h"
#include "net/message_types.h"
#include "net/walk_messages.h"

std::uint32_t TargetSequenceNumber = 0;

namespace {
// Fields little-endian, in the order they are added.
class TClientMessage {
public:
    explicit TClientMessage(int Type) { byte(Type); }
    TClientMessage& byte(int Value) {
        // The cast keeps the low eight bits, which word() relies on; a larger value is cut without
        // an error.
        Bytes.push_back(static_cast<std::uint8_t>(Value));
        return *this;
    }
    // The low byte goes first: 0x1234 is stored as 34 12.
    TClientMessage& word(int Value) { return byte(Value).byte(Value >> 8); }
    TClientMessage& quad(std::uint32_t Value) {
        // Low half first: 0x12345678 is split into 0x5678 and 0x1234 and stored as 78 56 34 12.
        return word(static_cast<int>(Value & 0xFFFF)).word(static_cast<int>(Value >> 16));
    }
    TClientMessage& position(int x, int y, int z) { return word(x).word(y).byte(z); }
    // The object as the server finds it: its place, its type and its slot in the stack.
    TClientMessage& object(int x, int y, int z, int ObjectType, int Position) {
        return position(x, y, z).word(ObjectType).byte(Position);
    }
    void send() const { SendClientMessage(Bytes); }

private:
    std::vector<std::uint8_t> Bytes;
};

// The number is raised before the message is built, so the first request carries 1 and
// TargetSequenceNumber afterwards equals the number last sent.
void SendTarget(int Type, std::uint32_t CreatureID) {
    ++TargetSequenceNumber;
    TClientMessage(Type).quad(CreatureID).quad(TargetSequenceNumber).send();
}
}  // namespace

void SendMoveObject(int x, int y, int z, int ObjectType, int Position, int ToX, int ToY, int ToZ, int Count) try {
    // Count travels as one byte, so it can express 0 to 255.
    TClientMessage(CMOVEOBJECT).object(x, y, z, ObjectType, Position).position(ToX, ToY, ToZ).byte(Count).send();
}
PASS_ON(Position, ObjectType)

void SendTradeObject(int x, int y, int z, int ObjectType, int Position, std::uint32_t CreatureID) try {
    TClientMessage(CTRADEOBJECT).object(x, y, z, ObjectType, Position).quad(CreatureID).send();
}
PASS_ON(Position, ObjectType)

void SendUseObject(int x, int y, int z, int ObjectType, int Position, int Container) try {
    TClientMessage(CUSEOBJECT).object(x, y, z, ObjectType, Position).byte(Container).send();
}
PASS_ON(Position, ObjectType)

void SendUseTwoObjects(int x, int y, int z, int ObjectType1, int Position1, int ToX, int ToY, int ToZ, int ObjectType2,
                       int Position2) try {
    TClientMessage(CUSETWOOBJECTS)
        .object(x, y, z, ObjectType1, Position1)
        .object(ToX, ToY, ToZ, ObjectType2, Position2)
        .send();
}
PASS_ON(ObjectType1, ObjectType2)

void SendUseOnCreature(int x, int y, int z, int ObjectType, int Position, std::uint32_t CreatureID) try {
    TClientMessage(CUSEONCREATURE).object(x, y, z, ObjectType, Position).quad(CreatureID).send();
}
PASS_ON(Position, ObjectType)

void SendLookAtObject(int x, int y, int z, int ObjectType, int Position) try {
    TClientMessage(CLOOKATOBJECT).object(x, y, z, ObjectType, Position).send();
}
PASS_ON(Position, ObjectType)

void SendAttack(std::uint32_t CreatureID) try { SendTarget(CATTACK, CreatureID); }
PASS_ON(CreatureID)

void SendFollow(std::uint32_t CreatureID) try { SendTarget(CFOLLOW, CreatureID); }
PASS_ON(CreatureID)
