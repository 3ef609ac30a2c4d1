// The player's object and target messages to the game server: moving, trading, using and looking at an object,
// and choosing the creature to attack or follow. Positions are absolute map coordinates; an x of 0xFFFF names a
// container (y 0x40 + its number) or an inventory slot instead of a field. Each message goes to the sender that
// net/walk_messages installs.
#pragma once
#include <cstdint>

// The number of the last attack or follow request, which the server's answer to it repeats.
extern std::uint32_t TargetSequenceNumber;

void SendMoveObject(int x, int y, int z, int ObjectType, int Position, int ToX, int ToY, int ToZ, int Count);
void SendTradeObject(int x, int y, int z, int ObjectType, int Position, std::uint32_t CreatureID);
// Container is the view in which a container this use opens is shown.
void SendUseObject(int x, int y, int z, int ObjectType, int Position, int Container);
void SendUseTwoObjects(int x, int y, int z, int ObjectType1, int Position1, int ToX, int ToY, int ToZ, int ObjectType2,
                       int Position2);
void SendUseOnCreature(int x, int y, int z, int ObjectType, int Position, std::uint32_t CreatureID);
void SendLookAtObject(int x, int y, int z, int ObjectType, int Position);
// CreatureID 0 stops the attack or the following.
void SendAttack(std::uint32_t CreatureID);
void SendFollow(std::uint32_t CreatureID);
