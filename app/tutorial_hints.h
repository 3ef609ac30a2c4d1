// The tutorial hints that the game server sends to new characters: their names and dialog texts, what the control
// layer does with each, and until when the side panels they talk about show their highlight.
#pragma once
#include <cstdint>

constexpr int FIRST_TUTORIAL_HINT = 1;
constexpr int LAST_TUTORIAL_HINT = 39;
constexpr int TUTORIAL_HIGHLIGHT_MILLISECONDS = 10000;

// What the control layer does when a hint arrives; all false unless the hint names it.
struct TTutorialHintActions {
    bool ShowDialog = false;
    bool HighlightQuestLogButton = false;
    bool OpenBattleList = false;
    bool RequestOutfit = false;
    bool HighlightChaseButton = false;
};

// Null for a number without a hint (outside 1 .. 39, and 33).
const char* GetTutorialHintName(int Hint);
// The dialog text in mark-up with tutorial pictures; null where the name is.
const char* GetTutorialHintText(int Hint);
// A number without a hint shows a dialog like any other. Opening the battle list starts its highlight, and the
// status hint the status window's, both from now on.
TTutorialHintActions GetTutorialHintActions(int Hint);
// The hint menu lists the hint from now on (the configuration's KnownTutorialHints); a number without a hint is
// not kept.
void MarkTutorialHintKnown(int Hint);
// When the player closes a hint's dialog: the panels the hint talks about start their highlight.
void StartTutorialHintTimers(int Hint);
// No highlight runs, the automap's blinking included.
void ResetTutorialHighlights();

// Times of GetMilliseconds; each panel shows its highlight while the clock is below its time, 0 for none. The
// automap's blinking is the world's AutomapBlinkDeadline, which the server's marks set too.
extern std::int64_t BattleListHighlightUntil;
extern std::int64_t ContainerHighlightUntil;
extern std::int64_t InventoryHighlightUntil;
extern std::int64_t StatusHighlightUntil;

// The button highlights a hint asks for belong to the side panels above this layer; start-up installs them, tests
// their own.
struct TTutorialHintHooks {
    void (*HighlightQuestLogButton)() = nullptr;  // the button panel's quest log button, for 30 s
    void (*HighlightChaseButton)() = nullptr;     // the combat panel's chase button, for 10 s
};
TTutorialHintHooks& TutorialHintHooks();
