// The user's settings that outlive a run, as one record the rest of the program reads and changes directly,
// and the stored message of the day.
#pragma once
#include <string>
#include <vector>

#include "app/shared/display_mode.h"

enum : int { NO_STRETCHING_OFF = 0, NO_STRETCHING_ON = 1, NO_STRETCHING_UNDECIDED = 2 };

// The frame window's place while windowed, in desktop coordinates with the client area's size; x and y are -1
// while no place is known.
struct TWindowedMode {
    int x = -1;
    int y = -1;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
};

struct TPreferences {
    int Engine = ENGINE_DIRECTX5;
    TDisplayMode FullscreenMode;
    int ConfineFramerate = 50;
    int NoStretching = NO_STRETCHING_UNDECIDED;
    bool Antialiasing = false;
    bool LightEffects = true;
    int ViewMode = WINDOWED_MODE;
    TWindowedMode WindowedMode;
    bool WindowsMousepointer = true;   // the desktop's pointer; off, the game draws its own
    bool StayLoggedDefault = false;    // the login form's "Stay logged in for session" choice
    bool LinkedAuthenticator = false;  // the login form offers the token field
    bool GameMaster = false;           // command-line option gamemaster
    int LastMotD = 0;
    // Combat settings: 1 offensive, 2 balanced, 3 defensive; chase 0 stand, 1 chase.
    int AttackMode = 2;
    int ChaseMode = 0;
    bool SecureMode = true;
    // The side-panel windows that were open when the main window last collected them, column by column, top
    // to bottom; identifiers 0 and above.
    std::vector<int> OpenDialogs;
    // The body height kept for a kind of side-panel window, one entry per kind.
    struct TContentWindowHeight {
        int Identifier = 0;
        int Height = 0;
    };
    std::vector<TContentWindowHeight> ContentWindow;
};
extern TPreferences Preferences;

// Settles an undecided NoStretching: on when the engine cannot scale copies in hardware.
void DecideNoStretching(bool NoHardwareStretching);

// Appends without looking for duplicates; a negative identifier fails.
void AddOpenDialog(int Identifier);
void ClearOpenDialogs();
// Replaces the entry of the identifier or appends one.
void SetContentWindowHeight(int Identifier, int Height);
// 0 when none is kept.
int GetContentWindowHeight(int Identifier);

// Text: a decimal number, a line feed and the message. Without a line feed nothing is stored and the answer
// is false; otherwise the number and the message are stored, and the answer is whether the number changed.
bool SetMessageOfTheDay(const char* Text);
// Empty while none is stored.
const std::string& GetMessageOfTheDay();
