// What a look at the demo world tells: the creature's or object's description, as the information message shows it.
#pragma once
#include <cstdint>
#include <string>

#include "tools/testserver/demo_map.h"

// "You see yourself." for the player, else the creature's name with a line about it.
std::string DescribeDemoCreature(const TDemoCreature& Creature);
// "You see <name>." with a line about the few objects that have one; empty for an unknown type.
std::string DescribeDemoObject(int Type);
