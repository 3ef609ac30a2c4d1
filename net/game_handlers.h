// The game phase's table of server messages: for each type its handler and the steps the dispatcher takes
// around it.
#pragma once
#include "net/message_types.h"

using TGameStep = void (*)();

struct TGameMessageEntry {
    int Type;
    TGameStep Handler;  // null: the message has no fields and nothing to do
    TGameStep Before = nullptr;
    TGameStep After = nullptr;
};

extern const TGameMessageEntry GAME_HANDLERS[];
extern const int GAME_HANDLER_COUNT;

// Set once the object types and the sprites have been loaded for a game in this run; the first pending state
// loads them.
extern bool ObjectTypesLoadedForGame;
extern bool SpritesLoadedForGame;
// Loads the object types of the program folder for a game. Types that name a sprite the sprite file in use lacks
// leave the sprites to be loaded again before the world.
void LoadObjectTypesForGame();

// One received message of the game phase, its type already read: the keep-alive bookkeeping, the steps and the
// handler of its row. "unknown packet type during game" for a type without a row.
void DispatchGameMessage(int Type);
// Reads one message after the other from the complete frames while the connection is in the game phase.
void ReadGameMessages();
// Whether the message just handled has ended the connection or put another in its place; the rest of the
// received data then belongs to no connection and is dropped.
bool ConnectionEndedByHandler();
