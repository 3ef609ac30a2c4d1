#include "graphics/engine_detection.h"

std::uint8_t EngineAvailabilityFlags = 0;
std::string OpenGLAdapterTexts[3];

void DetectGraphicsEngines() {
    // Filled in with the engines themselves; until then no engine counts as detected.
}
