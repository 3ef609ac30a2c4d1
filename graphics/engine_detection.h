// Which graphics engines can run on this machine, found once at start-up, and the engine the program starts with.
#pragma once
#include <cstdint>
#include <string>

#include "graphics/surface.h"

enum : std::uint8_t { OPENGL_AVAILABLE = 1, DIRECTX9_AVAILABLE = 2 };

// Bit 0: accelerated OpenGL usable; bit 1: the Direct3D-9-like engine usable. 0 until detection ran.
extern std::uint8_t EngineAvailabilityFlags;

// After a successful OpenGL probe: vendor and renderer, version, extensions. Empty before.
extern std::string OpenGLAdapterTexts[3];

// Remembers the main window, probes the engines and settles curEngine and the configured engine: an engine named
// on the command line is taken untested; otherwise a configured engine stands while it is usable, and an
// unconfigured machine gets the Direct3D-9-like engine, else OpenGL, else the software engine.
void DetectGraphicsEngines(TWindowHandle* Window);

// The preferences the engines read while they run: texture filtering for new textures and stretched copies, and the
// frame-rate limit.
bool GetAntialiasingPreference();
int GetFrameRateLimitPreference();
// Settles an undecided NoStretching: on when the engine cannot scale copies in hardware.
void SettleNoStretching(bool NoHardwareStretching);
