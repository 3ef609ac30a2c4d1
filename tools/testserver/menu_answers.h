// The answers to what the player chooses in the menus on other players: a private conversation opens, a VIP is
// added, a party invitation is made or taken back, an aggression is joined. Each has a visible answer.
#pragma once
#include <vector>

#include "tools/testserver/demo_map.h"
#include "tools/testserver/server_connection.h"

// False when the message is none of these.
bool AnswerMenuAction(const TBytes& Message, const TDemoMap& Map, std::vector<TBytes>& Replies);
