/*
 * Keeps the client busy by putting effects, missiles, texts, delays and talk into its own state
 * and by pressing arrow keys through the driver. Each turn of the loop reads the clock once, asks
 * one TBeat per kind of event whether it is due, and only then runs a pass, so whatever was added
 * is there for that pass.
 */
#include "play_beats.h"

#include <SDL.h>

#include <cstdlib>

#include "chat/message_storage.h"
#include "world/creature.h"
#include "world/effects.h"
#include "world/map.h"
#include "world/player.h"

namespace {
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
    bool due(TPlayClock::time_point Now) {
        if (Now < Next) return false;
        // Counted from Now, not from the missed moment, so a slow pass delays later beats instead
        // of bunching them: a beat of 1000 ms due at 1000 but asked at 1300 comes next at 2300.
        Next = Now + Period;
        return true;
    }

private:
    std::chrono::milliseconds Period;
    // Play reads its first Now after building the beats, so each is due in the first pass.
    TPlayClock::time_point Next = TPlayClock::now();
};
}  // namespace

void Play(TShellDriver& Driver, TPlayClock::time_point End, const std::function<void()>& AfterPass) {
    using std::chrono::milliseconds;
    TBeat Effect(milliseconds(1000)), Flight(milliseconds(2000)), Cooldown(milliseconds(3000)),
        Answer(milliseconds(12000)), Step(milliseconds(2000));
    bool East = true;
    for (TPlayClock::time_point Now = TPlayClock::now(); Now < End; Now = TPlayClock::now()) {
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
            // due() has already moved on, so without the speaker this answer is dropped until the
            // next beat.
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
        // std::exit does not unwind the stack, so the callers' locals are not destroyed.
        if (!Driver.runPasses()) std::exit(4);
        if (AfterPass) AfterPass();
    }
}
