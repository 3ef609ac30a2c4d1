// Bob, the player the server plays beside the start, answers a say that names him: a line of his own in the local
// chat, which the player can report.
#pragma once
#include <cstdint>
#include <string>

#include "tools/testserver/server_connection.h"

struct TDemoCreature;

// Whether the said text names Bob, in any case.
bool NamesBob(const std::string& Text);
// Bob's say to the player, with the statement id given.
TBytes BobAnswer(const TDemoCreature& Bob, const TDemoCreature& Player, std::uint32_t StatementID);
