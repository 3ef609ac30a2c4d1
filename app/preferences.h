// The user's settings that outlive a run, as one record the rest of the program reads and changes directly.
#pragma once
#include "graphics/surface.h"

enum : int { NO_STRETCHING_OFF = 0, NO_STRETCHING_ON = 1, NO_STRETCHING_UNDECIDED = 2 };

struct TPreferences {
    int Engine = ENGINE_DIRECTX5;
    TDisplayMode FullscreenMode;
    int ConfineFramerate = 50;
    int NoStretching = NO_STRETCHING_UNDECIDED;
    bool Antialiasing = false;
    bool LightEffects = true;
    int ViewMode = WINDOWED_MODE;
    // Combat settings: 1 offensive, 2 balanced, 3 defensive; chase 0 stand, 1 chase.
    int AttackMode = 2;
    int ChaseMode = 0;
    bool SecureMode = true;
};
extern TPreferences Preferences;

// Settles an undecided NoStretching: on when the engine cannot scale copies in hardware.
void DecideNoStretching(bool NoHardwareStretching);
