// The time of the frame being drawn, shared by every animation, creature phase and effect of that frame.
#pragma once
#include <cstdint>

// Milliseconds of the program clock; the map view stores the clock here before it draws anything of a frame,
// so that all pictures of one frame agree on the time.
extern std::int32_t CurrentFrameTime;
