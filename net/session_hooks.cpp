/*
 * Passes the network layer's requests on to function pointers that other layers put into one
 * shared table. Each wrapper reads its pointer at the moment of the call, so a hook can be
 * installed or replaced until it is needed. The null check comes first because calling a null
 * function pointer is undefined behaviour.
 */
#include "net/session_hooks.h"

#include "foundation/error.h"

// Built on the first call with every pointer null, then the same object for the rest of the run;
// the reference is what lets the wiring write its hooks into it.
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
    // The hook's bool result is dropped here, so the caller learns of a change only from Text
    // itself.
    SessionHooks().SanitizeLinks(Text);
}
PASS_ON()

void RefreshUnjustPoints() try {
    CHECK(SessionHooks().UnjustPointsChanged != nullptr);
    SessionHooks().UnjustPointsChanged();
}
PASS_ON()

void ShowContainerWindow(int ContainerID) try {
    CHECK(SessionHooks().ContainerOpened != nullptr);
    SessionHooks().ContainerOpened(ContainerID);
}
PASS_ON(ContainerID)

void RemoveContainerWindow(int ContainerID) try {
    CHECK(SessionHooks().ContainerClosed != nullptr);
    SessionHooks().ContainerClosed(ContainerID);
}
PASS_ON(ContainerID)

void OpenTradeWindow() try {
    CHECK(SessionHooks().TradeOpened != nullptr);
    SessionHooks().TradeOpened();
}
PASS_ON()

void ShowCounterOffer() try {
    CHECK(SessionHooks().CounterOfferArrived != nullptr);
    SessionHooks().CounterOfferArrived();
}
PASS_ON()

void CloseTradeWindow() try {
    CHECK(SessionHooks().TradeClosed != nullptr);
    SessionHooks().TradeClosed();
}
PASS_ON()

void ShowFightSettings() try {
    CHECK(SessionHooks().FightSettingsChanged != nullptr);
    SessionHooks().FightSettingsChanged();
}
PASS_ON()
