// What the network layer asks of the layers above it while a session runs. The start-up wiring fills it in;
// tests fill their own. Calling a hook that nobody installed is the caller's error.
#pragma once
#include <string>

struct TSessionHooks {
    void (*GameScreenReset)() = nullptr;                              // a game ended, or a new login reached the world
    void (*CharacterNameChanged)(const std::string& Name) = nullptr;  // the window title shows it
};

TSessionHooks& SessionHooks();

// Call the installed hooks; each fails while its hook is missing.
void ResetGameScreenOfSession();
void AnnounceCharacterName(const std::string& Name);
