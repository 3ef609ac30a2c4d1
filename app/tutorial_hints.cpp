/*
 * Holds the tutorial's texts and decides what each hint number sets off. One table gives name and
 * text by number, and two short rule tables list the exceptions: what a hint does on arrival
 * instead of showing its dialog, and which highlights start when its dialog is closed. Highlights
 * are plain deadlines on the millisecond clock, so nothing has to switch them off; they run out
 * once the clock reaches them. The automap's deadline belongs to the world code and is only
 * written here.
 */
#include "app/tutorial_hints.h"

#include "appstate/preferences.h"
#include "foundation/clock.h"
#include "world/automap.h"

// A deadline, not a duration: started at clock 5000 it holds 15000, and starting it again while it
// runs replaces the end instead of adding to it.
std::int64_t BattleListHighlightUntil = 0;
std::int64_t ContainerHighlightUntil = 0;
std::int64_t InventoryHighlightUntil = 0;
std::int64_t StatusHighlightUntil = 0;

namespace {
// The table below is indexed directly by hint number, so its rows must stay in order and a gap
// such as 33 needs its row of nulls. A row forgotten at the end would be filled with nulls and
// count as no hint.
struct TTutorialHint {
    const char* Name;
    const char* Text;
};

// By hint number; 0 and 33 are none.
constexpr TTutorialHint TUTORIAL_HINT_TABLE[LAST_TUTORIAL_HINT + 1] = {
    {nullptr, nullptr},
    {"Welcome to Olvek",
     "Welcome to Olvek! Use your <b>arrow keys<n> or <b>left-click<n> with your mouse to walk around.\n<br=12>"
     "<hspace=168><tutorialhintimage=0><hspace=45><tutorialhintimage=1>"},
    {"Moving with Mouse",
     "You can walk with the mouse too: <b>left-click<n> on a\nfield of the map and your character walks there\nby "
     "itself. The blinking <b>marks<n> on the automap show\nplaces worth a visit; click on one to walk there.\n"
     "<br=12><hspace=97><tutorialhintimage=2>"},
    {"Quests Button", "Tutorial hint 3 has no dialog."},
    {"Opening Chest",
     "Do you see a <b>chest<n> like this in this room? <b>Right-click<n> on it and select\n'<b>Open<n>' from the "
     "context menu to take what's inside.\n<br=12><hspace=112><tutorialhintimage=3>"},
    {"Taking Object from Chest",
     "The chest is open in a window beside the\nmap. To take something out, <b>drag<n> it with the\nleft mouse "
     "button held down onto your\n<b>inventory<n> or into your backpack, and let go.\n"
     "<br=12><hspace=70><tutorialhintimage=4>"},
    {"Using Object",
     "Many things can be used: a lever, a door, food, a\ntool. <b>Right-click<n> on the object and select "
     "'<b>Use<n>',\nor hold <b>Ctrl<n> and right-click it to use it at once.\n"
     "<br=12><hspace=60><tutorialhintimage=5>"},
    {"Battle Window", "Tutorial hint 7 has no dialog."},
    {"Looting Body",
     "The creature you defeated has left its\nbody behind. <b>Right-click<n> on the body and\nselect '<b>Open<n>' "
     "to see what it carried.\n<br=12><hspace=28><tutorialhintimage=6>"},
    {"Taking Object from Body",
     "What the body held is shown in a window\nbeside the map. <b>Drag<n> what you want onto\nyour "
     "<b>inventory<n> or into your backpack.\n<br=12><hspace=24><tutorialhintimage=7>"},
    {"Digging with Shovel",
     "Loose soil can hide a way down. <b>Right-click<n>\non your <b>shovel<n>, select '<b>Use with ...<n>' and\n"
     "then click on the loose soil to dig a hole.\n<br=12><tutorialhintimage=8>"},
    {"Climbing with Rope",
     "To climb out of a hole, stand next to the\n<b>rope spot<n>. <b>Right-click<n> on your <b>rope<n>, select\n"
     "'<b>Use with ...<n>' and then click on the rope spot.\n<br=12><hspace=43><tutorialhintimage=9>"},
    {"Selecting Outfit", "Tutorial hint 12 has no dialog."},
    {"Trading with NPCs",
     "Many townsfolk buy and sell goods. Say <b>hi<n> to\none of them, then <b>trade<n>. A window opens\nbeside "
     "the map: choose '<b>Buy<n>' or '<b>Sell<n>', click\non an item, set the amount and click '<b>Ok<n>'.\n"
     "<br=12><tutorialhintimage=10>"},
    {"Welcome to Fennhollow",
     "Welcome to <b>Fennhollow<n>! The town has shops, a depot\nand a temple. The blinking <b>marks<n> on your "
     "automap\nshow where they are; click on a mark to walk there.\n<br=12><hspace=128><tutorialhintimage=11>"},
    {"Reaching Level 8", "Tutorial hint 15 has no dialog."},
    {"Skulled Characters",
     "A <b>skull<n> beside a character's name means that it\nhas attacked or killed other players without\ncause. "
     "Keep your distance from skulled characters,\nand think twice before you attack anyone yourself.\n"
     "<br=12><hspace=122><tutorialhintimage=12>"},
    {"Depots", "Tutorial hint 17 has no dialog."},
    {"Chase Opponent Button", "Tutorial hint 18 has no dialog."},
    {"Status Bars", "Tutorial hint 19 has no dialog."},
    {"Premium Benefits",
     "With a <b>premium account<n> your character may travel\nto more places, learn more spells and wear more\n"
     "outfits. Premium time is sold in the <b>Store<n>:\nclick on the Store button beside your inventory.\n"
     "<br=12><hspace=72><tutorialhintimage=13>"},
    {"Walking on Stairs", "Use the <b>arrow keys<n> to walk on stairs.\n<br=12><hspace=86><tutorialhintimage=0>"},
    {"Saying Hello",
     "Non-player characters answer when you talk to\nthem. Walk up to one, type <b>hi<n> into the console at\nthe "
     "bottom and press <b>Enter<n>. Then ask about what\nit tells you, and say <b>bye<n> when you are done.\n"
     "<br=12><hspace=55><tutorialhintimage=14>"},
    {"Climbing Ladders",
     "To climb up a <b>ladder<n>, <b>right-click<n> on it and\nselect '<b>Use<n>', or hold <b>Ctrl<n> and "
     "right-click it.\n<br=12><tutorialhintimage=15>"},
    {"Using Two Objects",
     "Some objects are used with another one: a\nkey with a door, a fishing rod with water.\n<b>Right-click<n> on "
     "the first, select\n'<b>Use with ...<n>' and then click on the second.\n"
     "<br=12><hspace=72><tutorialhintimage=16>"},
    {"Close Combat",
     "To fight with a sword, an axe or a club, stand\nnext to your opponent and attack it:\n<b>right-click<n> on "
     "it and select '<b>Attack<n>', or hold\n<b>Alt<n> and right-click it. Do it again to stop.\n"
     "<br=12><hspace=62><tutorialhintimage=17>"},
    {"Magic",
     "Spells are cast by <b>saying<n> their words in the\nconsole. Every spell costs <b>mana<n>, which the\nblue "
     "bar shows, and comes back over time.\nSome spells also need a certain level.\n"
     "<br=12><hspace=47><tutorialhintimage=18>"},
    {"Distance Fighting",
     "With a <b>bow<n> and <b>arrows<n>, or with spears, your\ncharacter fights from afar. Put the arrows into\n"
     "the ammunition slot of your inventory, then attack\nas usual: hold <b>Alt<n> and right-click your opponent."
     "\n<br=12><hspace=36><tutorialhintimage=19>"},
    {"Casting Attack Spell via Chat",
     "You have learned an <b>attack spell<n>. Attack a\ncreature, then type the spell's words into the\nconsole "
     "and press <b>Enter<n> to cast it at your target.\n<br=12><hspace=28><tutorialhintimage=20>"},
    {"Opening Hotkeys Menu for Attack Spell",
     "A spell is cast quicker with a <b>hotkey<n>.\nPress <b>Ctrl+K<n> to open the hotkey options.\n"
     "<br=12><hspace=36><tutorialhintimage=22>"},
    {"Assigning Attack Spell to Hotkey",
     "Select <b>F1<n> in the list of hotkeys, type the attack\nspell's words into the field below it and tick\n"
     "'<b>Send automatically<n>'. Click '<b>Ok<n>' to keep it.\n<br=12><hspace=64><tutorialhintimage=23>"},
    {"Casting Attack Spell via Hotkey", "Press <b>F1<n> to cast the new spell.\n<br=12><tutorialhintimage=21>"},
    {"Using Runes for Combat",
     "A <b>rune<n> holds a spell that your character can\ncast without knowing it. <b>Right-click<n> on the\n"
     "rune, select '<b>Use with ...<n>' and click on your\ntarget, on the map or in the battle list.\n"
     "<br=12><hspace=12><tutorialhintimage=25>"},
    {nullptr, nullptr},
    {"Casting Healing Spell via Chat",
     "You have learned a <b>healing spell<n>. When your hit\npoints run low, type the spell's words into the\n"
     "console and press <b>Enter<n> to heal yourself.\n<br=12><hspace=95><tutorialhintimage=26>"},
    {"Opening the Hotkeys Menu for Healing Spell",
     "Put the healing spell on a <b>hotkey<n> too.\nPress <b>Ctrl+K<n> to open the hotkey options.\n"
     "<br=12><hspace=10><tutorialhintimage=27>"},
    {"Assigning Healing Spell to Hotkey",
     "Select <b>F2<n> in the list of hotkeys, type the\nhealing spell's words into the field below it and\ntick "
     "'<b>Send automatically<n>'. Click '<b>Ok<n>' to keep it.\n<br=12><tutorialhintimage=28>"},
    {"Casting Healing Spell via Hotkey",
     "Press <b>F2<n> to heal yourself with the new spell.\n<br=12><hspace=41><tutorialhintimage=21>"},
    {"Attacking Monsters",
     "A monster is near. Attack it: <b>right-click<n> on it\nand select '<b>Attack<n>', hold <b>Alt<n> and "
     "right-click\nit, or click on its name in the <b>battle list<n>.\n<br=12><hspace=59><tutorialhintimage=17>"},
    {"Looting Monsters",
     "The monster is dead. <b>Right-click<n> on its body and select\n'<b>Open<n>', then drag what you want onto "
     "your inventory.\n<br=12><hspace=70><tutorialhintimage=6>"},
};

// The hints that do something other than show their dialog, and the highlight each starts on arrival.
struct THintRule {
    // The hint number this rule applies to; numbers without a rule fall back to showing their
    // dialog.
    int Hint;
    // Flags not named in a row stay false, so an empty {} means the hint arrives and nothing is
    // shown, as for 15 and 17.
    TTutorialHintActions Actions;
    // The deadline to start on arrival, or null where the hint has none.
    std::int64_t* Highlight;
};
// The seven hints here are the ones whose text says they have no dialog. ShowDialog is set in none
// of them, so giving such a hint a dialog takes a real text in the table above and the removal of
// its rule or the flag set in it.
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
    // The hint whose dialog was closed; a number without a row here starts nothing.
    int Hint;
    // Up to two deadlines, the unused place null. A hint that needs a third needs a larger array.
    std::int64_t* Highlights[2];
};
// Hint 5 tells the player to drag something from the chest's window to the inventory, so it lights
// both; hint 9 lights the container alone. Hints 2 and 14 speak of the automap's marks and set its
// blinking.
const THintTimers HINT_TIMERS[] = {
    {2, {&AutomapBlinkDeadline, nullptr}},
    {5, {&ContainerHighlightUntil, &InventoryHighlightUntil}},
    {9, {&ContainerHighlightUntil, nullptr}},
    {14, {&AutomapBlinkDeadline, nullptr}},
};

// The range check has to come before the table is indexed, as the number comes from outside. Hint
// 33 passes it and yields a row with null name and text, so a caller must check the field as well
// as the pointer.
const TTutorialHint* FindHint(int Hint) {
    if (Hint < FIRST_TUTORIAL_HINT || Hint > LAST_TUTORIAL_HINT) return nullptr;
    return &TUTORIAL_HINT_TABLE[Hint];
}

// Reads the clock on each call, so a highlight runs its ten seconds from the moment it is started.
std::int64_t HighlightEnd() { return GetMilliseconds() + TUTORIAL_HIGHLIGHT_MILLISECONDS; }
}  // namespace

// Null covers both cases, a number out of range and the empty row 33, which is why
// MarkTutorialHintKnown can use this as its test for a real hint.
const char* GetTutorialHintName(int Hint) {
    const TTutorialHint* Found = FindHint(Hint);
    return Found != nullptr ? Found->Name : nullptr;
}

// Hints with a rule in HINT_RULES also have a text here, a line saying that they have no dialog.
// Whether to show it is decided by GetTutorialHintActions, not by a null text.
const char* GetTutorialHintText(int Hint) {
    const TTutorialHint* Found = FindHint(Hint);
    return Found != nullptr ? Found->Text : nullptr;
}

// More than a query: for hints 7 and 19 it also starts a highlight, so each further call for them
// moves the deadline on. Call it once for each hint that arrives.
TTutorialHintActions GetTutorialHintActions(int Hint) {
    for (const THintRule& Rule : HINT_RULES) {
        // The first matching rule returns, so a second row for the same hint would have no effect.
        if (Rule.Hint != Hint) continue;
        if (Rule.Highlight != nullptr) *Rule.Highlight = HighlightEnd();
        return Rule.Actions;
    }
    // Reached by ordinary hints and also by unknown numbers, for which name and text are null.
    return {.ShowDialog = true};
}

void MarkTutorialHintKnown(int Hint) {
    // The name test turns away 0, negative numbers, 33 and those above 39; the second test keeps
    // the index within the stored slots should there be fewer of them than hints.
    if (GetTutorialHintName(Hint) == nullptr || Hint >= TUTORIAL_HINT_SLOTS) return;
    // Indexed by the hint number itself, without subtracting one, so slot 0 is not written here.
    // Marking a hint twice changes nothing.
    Preferences.KnownTutorialHints[Hint] = 1;
}

// Only writes deadlines. Unlike the rules for arrival, the loop does not stop at a match, so
// several rows for one hint would all take effect.
void StartTutorialHintTimers(int Hint) {
    for (const THintTimers& Timers : HINT_TIMERS) {
        if (Timers.Hint != Hint) continue;
        for (std::int64_t* Highlight : Timers.Highlights)
            if (Highlight != nullptr) *Highlight = HighlightEnd();
    }
}

// Zero is a time already past, so the highlights end at once. A new deadline has to be added here
// too, or its highlight would outlive the reset.
void ResetTutorialHighlights() {
    BattleListHighlightUntil = 0;
    AutomapBlinkDeadline = 0;
    ContainerHighlightUntil = 0;
    InventoryHighlightUntil = 0;
    StatusHighlightUntil = 0;
}

// Returns the one shared set by reference, so start-up installs the functions by assigning to the
// result. Both pointers are null until then.
TTutorialHintHooks& TutorialHintHooks() {
    // Created on the first call, so it is ready even for code that runs during static
    // initialisation.
    static TTutorialHintHooks Hooks;
    return Hooks;
}
