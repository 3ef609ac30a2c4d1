#include "net/session_hooks.h"

#include "foundation/error.h"

TSessionHooks& SessionHooks() {
    static TSessionHooks Hooks;
    return Hooks;
}

bool IsGameScreenEntered() try {
    CHECK(SessionHooks().GameScreenEntered != nullptr);
    return SessionHooks().GameScreenEntered();
}
PASS_ON()

void EnterGameScreenOfSession() try {
    CHECK(SessionHooks().EnterGameScreen != nullptr);
    SessionHooks().EnterGameScreen();
}
PASS_ON()

void LeaveGameScreenOfSession() try {
    CHECK(SessionHooks().LeaveGameScreen != nullptr);
    SessionHooks().LeaveGameScreen();
}
PASS_ON()

void RunGameStepOfSession() try {
    CHECK(SessionHooks().RunGameStep != nullptr);
    SessionHooks().RunGameStep();
}
PASS_ON()

void AnnounceCharacterName(const std::string& Name) try {
    CHECK(SessionHooks().CharacterNameChanged != nullptr);
    SessionHooks().CharacterNameChanged(Name);
}
PASS_ON(Name)

void SanitizeReceivedLinks(char* Text) try {
    CHECK(SessionHooks().SanitizeLinks != nullptr);
    SessionHooks().SanitizeLinks(Text);
}
PASS_ON()

void RefreshUnjustPoints() try {
    CHECK(SessionHooks().UnjustPointsChanged != nullptr);
    SessionHooks().UnjustPointsChanged();
}
PASS_ON()

