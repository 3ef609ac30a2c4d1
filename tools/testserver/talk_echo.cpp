// What the demo's world does with the player's talk: says, whispers and yells come back as the player's own in
// their mode, channel talk comes back in its channel, words to an NPC get the guide's answer, and a private message
// to "Bob" gets Bob's reply. Private messages to anyone else go nowhere.
#include <strings.h>

#include <string>

#include "net/message_types.h"
#include "tools/testserver/game_session.h"
#include "tools/testserver/wire_numbers.h"

namespace {
constexpr int PLAYER_LEVEL = 8;
// Wire modes of the player's talk and of the answers.
constexpr int PRIVATE_FROM = 4, PRIVATE_TO = 5,
              NPC_TO = 12, GAMEMASTER_CHANNEL = 14, GAMEMASTER_PRIVATE_TO = 16;
const char* const BOB = "Bob";
}  // namespace

TGameSession::TTalk TGameSession::answerTalk(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    const int Mode = Reader.byte();
    std::string Addressee;
    int ChannelID = -1;
    if (Mode == PRIVATE_TO || Mode == GAMEMASTER_PRIVATE_TO) Addressee = Reader.string();
    if (Mode == CHANNEL || Mode == GAMEMASTER_CHANNEL) ChannelID = Reader.word();
    const std::string Text = Reader.string();
    const TDemoCreature& Player = *Map.creature(DEMO_PLAYER_ID);
    TMessageWriter Writer;
    switch (Mode) {
        case SAY:
        case WHISPER:
        case YELL:
            Writer.byte(STALK).quad(++Statements).string(Player.Name).word(PLAYER_LEVEL).byte(Mode);
            Writer.word(Player.x).word(Player.y).byte(Player.z).string(Text);
            break;
        case CHANNEL:
        case GAMEMASTER_CHANNEL:
            Writer.byte(STALK).quad(++Statements).string(Player.Name).word(PLAYER_LEVEL).byte(Mode);
            Writer.word(ChannelID).string(Text);
            break;
        case PRIVATE_TO:
            if (strcasecmp(Addressee.c_str(), BOB) != 0) return {Mode, Text};
            Writer.byte(STALK).quad(++Statements).string(BOB).word(BOB_LEVEL).byte(PRIVATE_FROM);
            Writer.string("Hello " + Player.Name + ", I got your message: " + Text);
            break;
        case NPC_TO: {
            const TDemoCreature* Guide = nullptr;
            for (const TDemoCreature& Creature : Map.creatures())
                if (Guide == nullptr && Creature.CreatureType == NPC) Guide = &Creature;
            if (Guide == nullptr) return {Mode, Text};
            Writer.byte(STALK).quad(++Statements).string(Guide->Name).word(GUIDE_LEVEL).byte(NPC_FIRST);
            Writer.word(Guide->x).word(Guide->y).byte(Guide->z);
            Writer.string("You said \"" + Text + "\"? Ask me about the village.");
            break;
        }
        default:
            return {Mode, Text};
    }
    Replies.push_back(Writer.result());
    return {Mode, Text};
}
