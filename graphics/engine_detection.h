// Which graphics engines can run on this machine, found once at start-up, and the engine the program starts with.
#pragma once
#include <cstdint>
#include <string>

#include "foundation/system_information.h"
#include "graphics/surface.h"

enum : std::uint8_t { OPENGL_AVAILABLE = 1, DIRECTX9_AVAILABLE = 2 };

// EngineAvailabilityFlags and OpenGLAdapterTexts, which detection fills, are declared with the system information
// that reads them.
// Remembers the main window, probes the engines and settles curEngine and the configured engine: an engine named
// on the command line is taken untested; otherwise a configured engine stands while it is usable, and an
// unconfigured machine gets the Direct3D-9-like engine, else OpenGL, else the software engine.
// Probes in a child process started by StartEngineProbe when there is one, else here on a hidden window of its
// own; the main window stays plain either way.
void DetectGraphicsEngines(TWindowHandle* Window);

// Starts probing the engines in a child process, which DetectGraphicsEngines then waits for; nothing once the
// video system has started, or when the command line names the engine.
void StartEngineProbe();

