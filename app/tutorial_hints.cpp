#include "app/tutorial_hints.h"

#include "appstate/preferences.h"
#include "foundation/clock.h"
#include "world/automap.h"

std::int64_t BattleListHighlightUntil = 0;
std::int64_t ContainerHighlightUntil = 0;
std::int64_t InventoryHighlightUntil = 0;
std::int64_t StatusHighlightUntil = 0;

namespace {
struct TTutorialHint {
    const char* Name;
    const char* Text;
};

// By hint number; 0 and 33 are none. A hint whose dialog text is not written out shows its name.
constexpr TTutorialHint TUTORIAL_HINTS[LAST_TUTORIAL_HINT + 1] = {
    {nullptr, nullptr},
    {"Welcome to Olvek",
     "Welcome to Olvek! Use your <b>arrow keys<n> or <b>left-click<n> with your mouse to walk around.\n<br=12>"
     "<hspace=168><tutorialhintimage=0><hspace=45><tutorialhintimage=1>"},
    {"Moving with Mouse", "<b>Moving with Mouse<n>"},
    {"Quests Button", "Tutorial hint 3 has no dialog."},
    {"Opening Chest",
     "Do you see a <b>chest<n> like this in this room? <b>Right-click<n> on it and select\n'<b>Open<n>' from the "
     "context menu to take what's inside.\n<br=12><hspace=112><tutorialhintimage=3>"},
    {"Taking Object from Chest", "<b>Taking Object from Chest<n>"},
    {"Using Object", "<b>Using Object<n>"},
    {"Battle Window", "Tutorial hint 7 has no dialog."},
    {"Looting Body", "<b>Looting Body<n>"},
    {"Taking Object from Body", "<b>Taking Object from Body<n>"},
    {"Digging with Shovel", "<b>Digging with Shovel<n>"},
    {"Climbing with Rope", "<b>Climbing with Rope<n>"},
    {"Selecting Outfit", "Tutorial hint 12 has no dialog."},
    {"Trading with NPCs", "<b>Trading with NPCs<n>"},
    {"Welcome to Fennhollow", "<b>Welcome to Fennhollow<n>"},
    {"Reaching Level 8", "Tutorial hint 15 has no dialog."},
    {"Skulled Characters", "<b>Skulled Characters<n>"},
    {"Depots", "Tutorial hint 17 has no dialog."},
    {"Chase Opponent Button", "Tutorial hint 18 has no dialog."},
    {"Status Bars", "Tutorial hint 19 has no dialog."},
    {"Premium Benefits", "<b>Premium Benefits<n>"},
    {"Walking on Stairs", "Use the <b>arrow keys<n> to walk on stairs.\n<br=12><hspace=86><tutorialhintimage=0>"},
    {"Saying Hello", "<b>Saying Hello<n>"},
    {"Climbing Ladders", "<b>Climbing Ladders<n>"},
    {"Using Two Objects", "<b>Using Two Objects<n>"},
    {"Close Combat", "<b>Close Combat<n>"},
    {"Magic", "<b>Magic<n>"},
    {"Distance Fighting", "<b>Distance Fighting<n>"},
    {"Casting Attack Spell via Chat", "<b>Casting Attack Spell via Chat<n>"},
    {"Opening Hotkeys Menu for Attack Spell", "<b>Opening Hotkeys Menu for Attack Spell<n>"},
    {"Assigning Attack Spell to Hotkey", "<b>Assigning Attack Spell to Hotkey<n>"},
    {"Casting Attack Spell via Hotkey", "Press <b>F1<n> to cast the new spell.\n<br=12><tutorialhintimage=21>"},
    {"Using Runes for Combat", "<b>Using Runes for Combat<n>"},
    {nullptr, nullptr},
    {"Casting Healing Spell via Chat", "<b>Casting Healing Spell via Chat<n>"},
    {"Opening the Hotkeys Menu for Healing Spell", "<b>Opening the Hotkeys Menu for Healing Spell<n>"},
    {"Assigning Healing Spell to Hotkey", "<b>Assigning Healing Spell to Hotkey<n>"},
    {"Casting Healing Spell via Hotkey", "<b>Casting Healing Spell via Hotkey<n>"},
    {"Attacking Monsters", "<b>Attacking Monsters<n>"},
    {"Looting Monsters", "<b>Looting Monsters<n>"},
};

// The hints that do something other than show their dialog, and the highlight each starts on arrival.
struct THintRule {
    int Hint;
    TTutorialHintActions Actions;
    std::int64_t* Highlight;
};
const THintRule HINT_RULES[] = {
    {3, {.HighlightQuestLogButton = true}, nullptr},
    {7, {.OpenBattleList = true}, &BattleListHighlightUntil},
    {12, {.RequestOutfit = true}, nullptr},
    {15, {}, nullptr},
    {17, {}, nullptr},
    {18, {.HighlightChaseButton = true}, nullptr},
    {19, {}, &StatusHighlightUntil},
};

// The highlights a hint starts when its dialog is closed.
struct THintTimers {
    int Hint;
    std::int64_t* Highlights[2];
};
const THintTimers HINT_TIMERS[] = {
    {2, {&AutomapBlinkDeadline, nullptr}},
    {5, {&ContainerHighlightUntil, &InventoryHighlightUntil}},
    {9, {&ContainerHighlightUntil, nullptr}},
    {14, {&AutomapBlinkDeadline, nullptr}},
};

const TTutorialHint* FindHint(int Hint) {
    if (Hint < FIRST_TUTORIAL_HINT || Hint > LAST_TUTORIAL_HINT) return nullptr;
    return &TUTORIAL_HINTS[Hint];
}

std::int64_t HighlightEnd() { return GetMilliseconds() + TUTORIAL_HIGHLIGHT_MILLISECONDS; }
}  // namespace

const char* GetTutorialHintName(int Hint) {
    const TTutorialHint* Found = FindHint(Hint);
    return Found != nullptr ? Found->Name : nullptr;
}

const char* GetTutorialHintText(int Hint) {
    const TTutorialHint* Found = FindHint(Hint);
    return Found != nullptr ? Found->Text : nullptr;
}

TTutorialHintActions GetTutorialHintActions(int Hint) {
    for (const THintRule& Rule : HINT_RULES) {
        if (Rule.Hint != Hint) continue;
        if (Rule.Highlight != nullptr) *Rule.Highlight = HighlightEnd();
        return Rule.Actions;
    }
    return {.ShowDialog = true};
}

void MarkTutorialHintKnown(int Hint) {
    if (GetTutorialHintName(Hint) == nullptr || Hint >= TUTORIAL_HINT_SLOTS) return;
    Preferences.KnownTutorialHints[Hint] = 1;
}

void StartTutorialHintTimers(int Hint) {
    for (const THintTimers& Timers : HINT_TIMERS) {
        if (Timers.Hint != Hint) continue;
        for (std::int64_t* Highlight : Timers.Highlights)
            if (Highlight != nullptr) *Highlight = HighlightEnd();
    }
}

void ResetTutorialHighlights() {
    BattleListHighlightUntil = 0;
    AutomapBlinkDeadline = 0;
    ContainerHighlightUntil = 0;
    InventoryHighlightUntil = 0;
    StatusHighlightUntil = 0;
}

TTutorialHintHooks& TutorialHintHooks() {
    static TTutorialHintHooks Hooks;
    return Hooks;
}
