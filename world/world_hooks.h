// What the world model asks of the layers above it. The start-up wiring fills it in; tests fill their own.
// Calling a hook that nobody installed is the caller's error.
#pragma once

struct TWorldHooks {
    void (*ShowNotice)(const char* Message) = nullptr;      // for the server-messages log, once there is one
    void (*ShowStatusMessage)(const char* Text) = nullptr;  // the status line below the map
    void (*PremiumChanged)() = nullptr;                     // the player's premium data arrived
};

TWorldHooks& WorldHooks();
