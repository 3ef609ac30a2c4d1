// The demo's NPC: it says one of its lines every few seconds while the player can see it, and answers in three
// parts when the player comes within three fields of it. Now and then a monster passing by makes its sound or says
// something of its own.
#include <cstdlib>
#include <iterator>

#include "net/message_types.h"
#include "tools/testserver/game_session.h"
#include "tools/testserver/wire_numbers.h"

namespace {
constexpr int GUIDE_TALK_MS = 5000;
constexpr int NPC_MORE = 11;
constexpr int NEAR_FIELDS = 3;
// guideTalk sends all parts in this order within a single call, each as a message of its own.
const char* const GUIDE_ANSWER[] = {
    "Ah, a visitor! Let me tell you about our village.",
    "The well in the square gives the freshest water for miles around.",
    "And should you meet the slime, keep your distance.",
};
constexpr int PASSER_BY_TALK_MS = 15000;
constexpr int MONSTER = 1;
constexpr int ANIMAL_LOW = 36;
const char* const PASSER_BY_SOUNDS[] = {"Squeak!", "Sniff, sniff."};
const char* const PASSER_BY_WORDS[] = {"Lovely soft ground today.", "Has anyone seen my burrow?"};
const char* const GUIDE_LINES[] = {
    "Welcome to the village, traveller!",
    "Mind the slime down by the pond.",
    "The lamp post lights the road at night.",
};
}  // namespace

// Goes over the creatures twice: first for the answer to an approach, then for the timed line. The
// answer does not wait for NextGuideTalkTime, so both can land in Replies in one call.
void TGameSession::guideTalk(std::int64_t Now, std::vector<TBytes>& Replies) {
    const TDemoCreature& Me = player();
    for (const TDemoCreature& Guide : Map.creatures()) {
        if (Guide.CreatureType != NPC) continue;
        // A square of seven by seven fields around the player, on the same floor: a guide at x +
        // 3, y - 3 counts as near, one at x + 4 does not.
        const bool Near =
            Guide.z == Me.z && std::abs(Guide.x - Me.x) <= NEAR_FIELDS && std::abs(Guide.y - Me.y) <= NEAR_FIELDS;
        if (Near && !GuideAnswered) {
            for (int Part = 0; Part < static_cast<int>(std::size(GUIDE_ANSWER)); ++Part) {
                TMessageWriter Writer;
                Writer.byte(STALK).quad(++Statements).string(Guide.Name).word(GUIDE_LEVEL);
                // Only the first part carries the guide's position; the later ones have NPC_MORE
                // in its place.
                if (Part == 0)
                    Writer.byte(NPC_FIRST).word(Guide.x).word(Guide.y).byte(Guide.z);
                else
                    Writer.byte(NPC_MORE);
                Writer.string(GUIDE_ANSWER[Part]);
                Replies.push_back(Writer.result());
            }
        }
        // One answer per approach: while the player stays near, GuideAnswered holds further
        // answers back, and stepping away clears it. The break below limits this to the first NPC
        // in the list, since a single flag cannot follow several.
        GuideAnswered = Near;
        break;
    }
    if (Now < NextGuideTalkTime) return;
    for (const TDemoCreature& Guide : Map.creatures()) {
        if (Guide.CreatureType != NPC || !inView(Guide.x, Guide.y, Guide.z)) continue;
        TMessageWriter Writer;
        Writer.byte(STALK).quad(++Statements).string(Guide.Name).word(GUIDE_LEVEL).byte(SAY);
        Writer.word(Guide.x).word(Guide.y).byte(Guide.z);
        Writer.string(GUIDE_LINES[GuideLine]);
        Replies.push_back(Writer.result());
        GuideLine = (GuideLine + 1) % static_cast<int>(std::size(GUIDE_LINES));
        // The time moves on only when a line was said, so after a longer absence the guide speaks
        // on the first call that finds it in view.
        NextGuideTalkTime = Now + GUIDE_TALK_MS;
        return;
    }
}

void TGameSession::passerByTalk(std::int64_t Now, std::vector<TBytes>& Replies) {
    if (Now < NextPasserByTime) return;
    // Unlike the guide's timer, this one restarts before the search: with no monster in view the
    // next try comes 15 seconds later, and PasserByTurn stays as it was.
    NextPasserByTime = Now + PASSER_BY_TALK_MS;
    for (const TDemoCreature& Monster : Map.creatures()) {
        if (Monster.CreatureType != MONSTER || !inView(Monster.x, Monster.y, Monster.z)) continue;
        // A sound, then words, by turns.
        const bool Words = PasserByTurn % 2 == 1;
        // Halving the turn moves each list on every second turn: turns 0 and 2 take the two
        // sounds, turns 1 and 3 the two sentences, and turn 4 starts over.
        const char* Text = Words ? PASSER_BY_WORDS[PasserByTurn / 2 % std::size(PASSER_BY_WORDS)]
                                 : PASSER_BY_SOUNDS[PasserByTurn / 2 % std::size(PASSER_BY_SOUNDS)];
        TMessageWriter Writer;
        Writer.byte(STALK).quad(++Statements).string(Monster.Name).word(0).byte(Words ? SAY : ANIMAL_LOW);
        Writer.word(Monster.x).word(Monster.y).byte(Monster.z);
        Writer.string(Text);
        Replies.push_back(Writer.result());
        ++PasserByTurn;
        return;
    }
}
