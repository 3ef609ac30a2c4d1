// What the fixed column of the demo shows from the server: fight settings at world entry that differ from the
// client's own, and a store link a while later that lights the store button.
#include "net/message_types.h"
#include "tools/testserver/game_session.h"
#include "tools/testserver/player_data.h"

namespace {
// Defensive, chase opponent, secure mode off, White Hand.
constexpr int FIGHT_ATTACK = 3, FIGHT_CHASE = 1, FIGHT_SECURE = 0, FIGHT_EXPERT = 1;
}  // namespace

void TGameSession::fixedColumnEntry(std::vector<TBytes>& Replies) {
    TMessageWriter Writer;
    Writer.byte(SSETTACTICS).byte(FIGHT_ATTACK).byte(FIGHT_CHASE).byte(FIGHT_SECURE).byte(FIGHT_EXPERT);
    Replies.push_back(Writer.result());
    StoreLinkTime = -1;
    StoreLinkSent = false;
}

void TGameSession::fixedColumnFeed(std::int64_t Now, std::vector<TBytes>& Replies) {
    if (StoreLinkSent) return;
    if (StoreLinkTime < 0) {
        StoreLinkTime = Now + StoreLinkDelay;
        return;
    }
    if (Now < StoreLinkTime) return;
    StoreLinkSent = true;
    TMessageWriter Writer;
    Writer.byte(SSETSTOREDEEPLINK).byte(DEMO_STORE_DEEP_LINK);
    Replies.push_back(Writer.result());
}
