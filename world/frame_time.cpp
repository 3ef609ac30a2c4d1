/*
 * Holds the one frame time value, zero until something stores it.
 */
#include "world/frame_time.h"

std::int64_t CurrentFrameTime = 0;
