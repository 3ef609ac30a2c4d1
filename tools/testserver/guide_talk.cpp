// The demo's NPC: it says one of its lines every few seconds while the player can see it.
#include <iterator>

#include "net/message_types.h"
#include "tools/testserver/game_session.h"

namespace {
constexpr int GUIDE_TALK_MS = 5000;
constexpr int GUIDE_LEVEL = 1;
constexpr int SAY = 1;
constexpr int NPC = 2;
const char* const GUIDE_LINES[] = {
    "Welcome to the village, traveller!",
    "Mind the slime down by the pond.",
    "The lamp post lights the road at night.",
};
}  // namespace

void TGameSession::guideTalk(std::int64_t Now, std::vector<TBytes>& Replies) {
    if (Now < NextGuideTalkTime) return;
    for (const TDemoCreature& Guide : Map.creatures()) {
        if (Guide.CreatureType != NPC || !inView(Guide.x, Guide.y, Guide.z)) continue;
        TMessageWriter Writer;
        Writer.byte(STALK).quad(++Statements).string(Guide.Name).word(GUIDE_LEVEL).byte(SAY);
        Writer.word(Guide.x).word(Guide.y).byte(Guide.z);
        Writer.string(GUIDE_LINES[GuideLine]);
        Replies.push_back(Writer.result());
        GuideLine = (GuideLine + 1) % static_cast<int>(std::size(GUIDE_LINES));
        NextGuideTalkTime = Now + GUIDE_TALK_MS;
        return;
    }
}
