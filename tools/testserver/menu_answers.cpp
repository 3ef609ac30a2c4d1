/*
 * Turns one menu message into replies appended to Replies. The type byte picks the case, and the
 * same reader then yields that case's name or creature ID, which is looked up among the map's
 * creatures where the answer needs another player. Nothing is remembered between calls: the map is
 * read only, so party flags and VIP entries exist just in the messages sent.
 */
#include "tools/testserver/menu_answers.h"

#include <string>

#include "net/message_types.h"
#include "tools/testserver/wire_numbers.h"

namespace {
// Party flags: the player leads a party and has invited the other player; none.
constexpr int PARTY_LEADER = 4, PARTY_INVITED = 2, PARTY_NONE = 0;
constexpr int BUDDY_ONLINE = 1;

TBytes PartyFlag(std::uint32_t CreatureID, int Flag) {
    TMessageWriter Writer;
    Writer.byte(SCREATUREPARTY).quad(CreatureID).byte(Flag);
    return Writer.result();
}

// The match is exact, including case, and only creatures of type 0 count as players; null when
// there is none.
const TDemoCreature* PlayerNamed(const TDemoMap& Map, const std::string& Name) {
    for (const TDemoCreature& Creature : Map.creatures())
        if (Creature.CreatureType == 0 && Creature.Name == Name) return &Creature;
    return nullptr;
}

// An ID that is unknown, the player's own or not a player's gives no reply, yet the caller still
// reports the message as handled.
void Invite(const TDemoMap& Map, std::uint32_t CreatureID, bool Revoke, std::vector<TBytes>& Replies) {
    const TDemoCreature* Other = nullptr;
    for (const TDemoCreature& Creature : Map.creatures())
        if (Creature.ID == CreatureID && Creature.ID != DEMO_PLAYER_ID && Creature.CreatureType == 0) Other = &Creature;
    if (Other == nullptr) return;
    // Each message carries one creature's flag, so both sides need their own.
    Replies.push_back(PartyFlag(DEMO_PLAYER_ID, Revoke ? PARTY_NONE : PARTY_LEADER));
    Replies.push_back(PartyFlag(Other->ID, Revoke ? PARTY_NONE : PARTY_INVITED));
    Replies.push_back(InformationMessage(Revoke ? "Invitation for " + Other->Name + " has been revoked."
                                                : Other->Name + " has been invited."));
}
}  // namespace

bool AnswerMenuAction(const TBytes& Message, const TDemoMap& Map, std::vector<TBytes>& Replies) {
    TMessageReader Reader(Message);
    switch (Reader.byte()) {
        case COPENPRIVATECHANNEL: {
            TMessageWriter Writer;
            Writer.byte(SPRIVATECHANNEL).string(Reader.string());
            Replies.push_back(Writer.result());
            return true;
        }
        case CADDBUDDY: {
            const TDemoCreature* Other = PlayerNamed(Map, Reader.string());
            if (Other == nullptr) {
                Replies.push_back(InformationMessage("A player with this name does not exist."));
                return true;
            }
            TMessageWriter Writer;
            // Same field order as BuddyData in player_data.cpp: empty description, icon 0, no
            // notification, online.
            Writer.byte(SBUDDYDATA).quad(Other->ID).string(Other->Name).string("").quad(0).byte(0).byte(BUDDY_ONLINE);
            Replies.push_back(Writer.result());
            Replies.push_back(InformationMessage(Other->Name + " has been added to your VIP list."));
            return true;
        }
        case CINVITETOPARTY:
            Invite(Map, Reader.quad(), false, Replies);
            return true;
        case CREVOKEPARTYINVITATION:
            Invite(Map, Reader.quad(), true, Replies);
            return true;
        case CJOINAGGRESSION:
            Replies.push_back(InformationMessage("You joined the aggression."));
            return true;
        default:
            return false;
    }
}
