/*
 * Looks for "bob" in a text and builds the STALK message in which the creature passed as Bob, at
 * its own position, greets the player by name.
 */
#include "tools/testserver/bob_talk.h"

#include <algorithm>
#include <cctype>

#include "net/message_types.h"
#include "tools/testserver/demo_map.h"
#include "tools/testserver/wire_numbers.h"

// Any substring counts, so "bobcat" matches as well.
bool NamesBob(const std::string& Text) {
    std::string Lower = Text;
    std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                   [](unsigned char Character) { return static_cast<char>(std::tolower(Character)); });
    return Lower.find("bob") != std::string::npos;
}

TBytes BobAnswer(const TDemoCreature& Bob, const TDemoCreature& Player, std::uint32_t StatementID) {
    TMessageWriter Writer;
    Writer.byte(STALK).quad(StatementID).string(Bob.Name).word(BOB_LEVEL).byte(SAY);
    Writer.word(Bob.x).word(Bob.y).byte(Bob.z);
    Writer.string("Hello " + Player.Name + "! Buy my shiny junk, cheap!");
    return Writer.result();
}
