// The player's conditions and blessings, changing now and then after world entry.
#include "net/message_types.h"
#include "tools/testserver/condition_feed.h"
#include "tools/testserver/game_session.h"

// Sends one player state and one blessings message per due time. A negative NextConditionTime
// means not yet started, so the first call only sets the timer. The next time counts from Now, so
// a late call never causes a burst.
void TGameSession::conditionFeed(std::int64_t Now, std::vector<TBytes>& Replies) {
    if (NextConditionTime < 0) NextConditionTime = Now + CONDITION_DELAY_MS;
    if (Now < NextConditionTime) return;
    NextConditionTime = Now + CONDITION_PERIOD_MS;
    const TDemoConditions& Change = DEMO_CONDITION_CHANGES[ConditionRound % std::size(DEMO_CONDITION_CHANGES)];
    ++ConditionRound;
    TMessageWriter State;
    State.byte(SPLAYERSTATE).word(Change.State);
    Replies.push_back(State.result());
    TMessageWriter Blessings;
    Blessings.byte(SBLESSINGS).word(Change.Blessings);
    Replies.push_back(Blessings.result());
}
