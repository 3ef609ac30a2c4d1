// Drawing one frame of the whole client on the engine in use: the display mode checked first, then the windows,
// the frame-rate and latency overlay, the tooltip and the drawn pointer; and switching the engine at run time with
// a fall-back to the one before. DrawFrame, ComposeFrame, ResizeMainWindow and ToggleFrameRateOverlay are the
// control layer's and are declared in app/control.h.
#pragma once
#include "graphics/surface.h"

constexpr int LATENCY_GOOD_SKIN = 408;    // below 200 ms
constexpr int LATENCY_MEDIUM_SKIN = 409;  // below 500 ms
constexpr int LATENCY_BAD_SKIN = 410;     // anything else, a negative latency too
constexpr int OVERLAY_TEXT_LENGTH = 24;

// Applies the view mode to the engine; an engine that cannot apply it falls back to the software engine. An error
// inside the engine becomes the fatal code 13, while an engine's own fatal code passes.
void CheckSurface(bool Force);
// Changes the engine in use; when the new engine's test fails the old one runs again and the preference keeps its
// value. Errors are reported with the step that failed.
void SwitchGraphicsEngine(int Engine);
// Tells the player that the engine Asked for does not run and Running draws instead: on the status line, on the error
// stream, and where no game runs in the window's caption. Nothing when they are the same.
void SayEngineFallback(int Asked, int Running);

bool IsFrameRateOverlayShown();
// Where the latency icon went in the last frame; all 0 when none was drawn.
TRectangle GetLatencyIconRectangle();
// The skin of the latency icon for a latency in milliseconds.
int GetLatencySkin(int Latency);
// "DX5", "OGL", "DX9" and the frames per second, as the overlay prints it.
void FormatFrameRateText(char (&Line)[OVERLAY_TEXT_LENGTH + 1], int Engine, double FramesPerSecond);
