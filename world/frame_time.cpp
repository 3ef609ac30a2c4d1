#include "world/frame_time.h"

std::int32_t CurrentFrameTime = 0;
