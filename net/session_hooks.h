// What the network layer asks of the layers above it while a session runs. The start-up wiring fills it in;
// tests fill their own. Calling a hook that nobody installed is the caller's error.
#pragma once
#include <string>

struct TSessionHooks {
    bool (*GameScreenEntered)() = nullptr;  // the game screen of the current login stands
    void (*EnterGameScreen)() = nullptr;    // builds it for a login that reached the world; it then stands
    void (*LeaveGameScreen)() = nullptr;    // a game ended: back to the title screen
    void (*RunGameStep)() = nullptr;        // one game step, so that the screen keeps being drawn
    void (*CharacterNameChanged)(const std::string& Name) = nullptr;  // the window title shows it; empty: plain
    bool (*SanitizeLinks)(char* Text) = nullptr;  // masks the links in a received chat text, in place
    void (*UnjustPointsChanged)() = nullptr;      // the unjustified-points panel shows the new numbers
    // The side panels of containers and the player trade; they show what the world model holds.
    void (*ContainerOpened)(int ContainerID) = nullptr;  // its window is refreshed, or added when none is open
    void (*ContainerClosed)(int ContainerID) = nullptr;
    void (*TradeOpened)() = nullptr;  // the own offer came: the trade window opens
    void (*CounterOfferArrived)() = nullptr;
    void (*TradeClosed)() = nullptr;
    void (*FightSettingsChanged)() = nullptr;  // the server set them: the combat buttons show them
};

TSessionHooks& SessionHooks();

// Call the installed hooks; each fails while its hook is missing.
bool IsGameScreenEntered();
void EnterGameScreenOfSession();
void LeaveGameScreenOfSession();
void RunGameStepOfSession();
void AnnounceCharacterName(const std::string& Name);
// Every received chat text passes through it before anything else sees it.
void SanitizeReceivedLinks(char* Text);
void RefreshUnjustPoints();
void ShowContainerWindow(int ContainerID);
void RemoveContainerWindow(int ContainerID);
void OpenTradeWindow();
void ShowCounterOffer();
void CloseTradeWindow();
void ShowFightSettings();
