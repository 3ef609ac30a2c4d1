// The whole client in the demo world while play goes on around it: a test server of its own on loopback, the client
// in this process on the engine named by the first argument (default 0), the demo account logged in and Aldric
// chosen, then the program's own passes for the number of seconds in the second argument (default 20). Once the
// player stands in the world it prints "in world", and from then on, on a beat of its own:
// - every second a fire effect on the field east of the player, every two seconds an arrow flying past and a damage
//   number rising over the player;
// - every three seconds the attack group's cooldown of two seconds and a spell's of two and a half;
// - every twelve seconds an answer of three parts from a speaker beside the player, paced as an NPC's answer;
// - every two seconds the player steps east or back west (walked ahead of the server, as the arrow keys do), while
//   the demo world's monsters wander.
// bench/play_cpu.py measures the CPU use of the time after "in world".
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "chat/message_storage.h"
#include "tests/support/startup/shell_driver.h"
#include "world/creature.h"
#include "world/effects.h"
#include "world/map.h"
#include "world/player.h"
#include "world_start.h"

namespace {
using TClock = std::chrono::steady_clock;

constexpr int FIRE_EFFECT = 3;      // the demo data's third effect, animated with a light
constexpr int ARROW_MISSILE = 1;    // the demo data's first missile
constexpr int DAMAGE_COLOUR = 180;  // a red of the 216-colour cube
constexpr int ATTACK_GROUP = 1;
constexpr int LIGHT_HEALING = 1;  // a spell with an icon
constexpr const char* SPEAKER = "Bob";  // stands two fields west and one north of the player's start
constexpr const char* ANSWER[] = {
    "Well met! Let me tell you about this place.",
    "The road runs east to the village and its guide.",
    "And keep away from the slime by the pond.",
};

// Something that happens every Period from the start on.
class TBeat {
public:
    explicit TBeat(std::chrono::milliseconds Period) : Period(Period) {}
    bool due(TClock::time_point Now) {
        if (Now < Next) return false;
        Next = Now + Period;
        return true;
    }

private:
    std::chrono::milliseconds Period;
    TClock::time_point Next = TClock::now();
};

void Play(TShellDriver& Driver, TClock::time_point End) {
    using std::chrono::milliseconds;
    TBeat Effect(milliseconds(1000)), Flight(milliseconds(2000)), Cooldown(milliseconds(3000)),
        Answer(milliseconds(12000)), Step(milliseconds(2000));
    bool East = true;
    for (TClock::time_point Now = TClock::now(); Now < End; Now = TClock::now()) {
        const int Floor = GetMapFloorOffset();
        if (Effect.due(Now)) AddGraphicalEffect(MAP_CENTER_RX + 1, MAP_CENTER_RY, Floor, FIRE_EFFECT);
        if (Flight.due(Now)) {
            AddMissile(MAP_CENTER_RX - 4, MAP_CENTER_RY + 1, Floor, MAP_CENTER_RX + 4, MAP_CENTER_RY + 1, Floor,
                       ARROW_MISSILE);
            AddAnimatedText(MAP_CENTER_RX, MAP_CENTER_RY, Floor, DAMAGE_COLOUR, "12");
        }
        if (Cooldown.due(Now)) {
            SetSpellGroupDelay(ATTACK_GROUP, 2000);
            SetSpellDelay(LIGHT_HEALING, 2500);
        }
        if (Answer.due(Now)) {
            const TCreature* Speaker = GetCreatureByName(SPEAKER);
            if (Speaker != nullptr) {
                TMessageStorage& Storage = *TMessageStorage::getInstance();
                Storage.startBlock(SPEAKER, Speaker->PosX, Speaker->PosY, Speaker->PosZ, ANSWER[0]);
                Storage.addTextToBlock(SPEAKER, ANSWER[1]);
                Storage.addTextToBlock(SPEAKER, ANSWER[2]);
            }
        }
        if (Step.due(Now)) {
            Driver.pressKey(East ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
            East = !East;
        }
        if (!Driver.runPasses()) std::exit(4);
    }
}
}  // namespace

int main(int argc, char** argv) {
    TWorldStart Start(argc, argv);
    if (const int Failed = Start.enter()) return Failed;
    TShellDriver& Driver = Start.driver();
    Play(Driver, TClock::now() + std::chrono::seconds(Start.seconds()));
    return 0;
}
