// Which graphics engines can run on this machine, found once at start-up.
#pragma once
#include <cstdint>
#include <string>

// Bit 0: accelerated OpenGL usable; bit 1: the Direct3D-9-like engine usable. 0 until detection ran.
extern std::uint8_t EngineAvailabilityFlags;

// After a successful OpenGL probe: vendor and renderer, version, extensions. Empty before.
extern std::string OpenGLAdapterTexts[3];

// Probes the engines and sets the two globals above; the only writer of both.
void DetectGraphicsEngines();
