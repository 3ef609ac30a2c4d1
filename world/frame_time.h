// The time of the frame being drawn, shared by every animation, creature phase and effect of that frame.
#pragma once
#include <cstdint>

// Milliseconds of the program clock; the map view stores the clock here before it draws anything of a frame,
// so that all pictures of one frame agree on the time. 64-bit like the clock, so nothing wraps after 2^31 ms.
extern std::int64_t CurrentFrameTime;
