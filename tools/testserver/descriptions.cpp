/*
 * Turns a creature or an item type into the sentence a look shows: a fixed line found by name if
 * there is one, else a plain one made from the name.
 */
#include "tools/testserver/descriptions.h"

#include <map>

namespace {
// A line after the name, by creature name.
const std::map<std::string, std::string>& CreatureLines() {
    // The keys must equal the names BuildDemoMap gives, letter case included.
    static const std::map<std::string, std::string> Lines = {
        {"mole", "You see a mole. It burrows through the soft ground."},
        {"slime", "You see a slime. It leaves a sticky trail."},
        {"wisp", "You see a wisp. Its pale light flickers."},
        {"Guide", "You see Guide. He shows newcomers the way."},
        {"Bob", "You see Bob (Level 20). He is a knight."},
    };
    return Lines;
}

// A line after the name, by object name; other objects are only named.
const std::map<std::string, std::string>& ObjectLines() {
    static const std::map<std::string, std::string> Lines = {
        {"chest", "You see a chest. It holds the house's stores."},
        {"stairs", "You see stairs. They lead to the upper storey."},
    };
    return Lines;
}
}  // namespace

std::string DescribeDemoCreature(const TDemoCreature& Creature) {
    // The ID is tested before the name, so a player who logs in as Bob does not get Bob's line.
    if (Creature.ID == DEMO_PLAYER_ID) return "You see yourself.";
    const auto Line = CreatureLines().find(Creature.Name);
    return Line != CreatureLines().end() ? Line->second : "You see " + Creature.Name + ".";
}

std::string DescribeDemoObject(int Type) {
    const std::string Name = DemoTypeName(Type);
    // An empty result tells look to send no answer.
    if (Name.empty()) return {};
    const auto Line = ObjectLines().find(Name);
    return Line != ObjectLines().end() ? Line->second : "You see " + Name + ".";
}
