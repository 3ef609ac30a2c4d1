// The map data of the game server: objects with their data, creature descriptions, fields with their run-length
// of empty fields, areas over the held floors, and the messages that deliver them (full map, border rows, single
// fields, floor changes).
#pragma once
#include <cstdint>

#include "world/object.h"

// The deepest floor; the surface is floor 7.
constexpr int LOWEST_FLOOR = 15;
constexpr int GROUND_FLOOR = 7;
// A u16 of this value or above ends a field; its low byte counts the empty fields after it.
constexpr int FIELD_END_MARK = 0xFF00;
constexpr int NO_MARK_INDEX = 255;

extern int FieldSkipCounter;

// The values of a creature that drawing looks up, checked where a message carries them: a value the loaded data or
// the icons do not have is a protocol error, which ends the connection before anything is kept.
void CheckCreatureOutfit(int OutfitType, int ObjectType, int Mount);
void CheckCreatureSkull(int Skull);
void CheckCreatureParty(int Party);
void CheckCreatureGuild(int Guild);
void CheckLookDirection(int Direction);

void ReadObjectData(TObject& Object);
// Brings the automap up to date with the field at (rx, ry) when rz is the player's floor.
void RecordIntoAutomap(int rx, int ry, int rz);
// 0 and nothing read for a Type that introduces no creature. Without AtField the record keeps its position.
std::uint32_t ReadCreatureDescription(int Type, int rx, int ry, int rz, bool AtField = true);
void ReadField(int rx, int ry, int rz);
void ReadMapArea(int xmin, int ymin, int xmax, int ymax);
void ReadFloor(int rz);

void ReceiveFullMap();
void ReceiveTopRow();
void ReceiveRightRow();
void ReceiveBottomRow();
void ReceiveLeftRow();
void ReceiveFieldData();
void ReceiveTopFloor();
void ReceiveBottomFloor();
