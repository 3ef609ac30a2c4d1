// Bob, who stands beside the start, answers "hi bob" said by the player with a say of his own, so that a test has
// a line of another player's to report, or to see dropped once Bob is ignored.
#include <strings.h>

#include "net/message_types.h"
#include "tools/testserver/game_session.h"

namespace {
constexpr int SAY = 1;
constexpr int BOB_LEVEL = 20;
constexpr const char* GREETING = "hi bob";
constexpr const char* BOB_ANSWER = "Hello there, neighbour.";
}  // namespace

void TGameSession::bobGreets(const TTalk& Talk, std::vector<TBytes>& Replies) {
    if (Talk.Mode != SAY || strcasecmp(Talk.Text.c_str(), GREETING) != 0) return;
    const TDemoCreature* Bob = Map.creature(DEMO_BOB_ID);
    if (Bob == nullptr) return;
    TMessageWriter Writer;
    Writer.byte(STALK).quad(++Statements).string(Bob->Name).word(BOB_LEVEL).byte(SAY);
    Writer.word(Bob->x).word(Bob->y).byte(Bob->z).string(BOB_ANSWER);
    Replies.push_back(Writer.result());
}
