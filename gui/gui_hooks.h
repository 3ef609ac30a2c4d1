// What the toolkit asks of the application shell above it: the help lens, the tooltip, the pointer shape, the
// blink phase and copying to the clipboard. The shell installs them at start-up; tests install their own.
#pragma once
#include "graphics/surface.h"

struct TGuiHooks {
    // 0 or 1, changing every 300 ms.
    int (*GetBlinkPhase)() = nullptr;
    // Lines separated by line feeds; null clears the tooltip.
    void (*SetTooltipText)(const char* Text) = nullptr;
    // 0: no help.
    void (*SetHelpContext)(int Context) = nullptr;
    // The help lens's rectangle; a component that gives help sets it in its own coordinates.
    TRectangle& (*HelpRectangle)() = nullptr;
    // The pointer shape asked for while a mouse move is handled (1 arrow, 2 north-south resize).
    void (*SetDefaultCursorKind)(int Kind) = nullptr;
    // Puts Length bytes of Text on the clipboard.
    void (*CopyTextToClipboard)(const char* Text, int Length) = nullptr;
};

TGuiHooks& GuiHooks();
