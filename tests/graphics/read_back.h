// Saves an engine's read-back of the screen surface as a BMP, for comparison with a screenshot.
#pragma once
#include "graphics/surface.h"

// Reads Width x Height pixels of the screen surface before the frame is presented; false when the file cannot be
// written.
bool SaveScreenReadBack(CSurface& Engine, int Width, int Height, const char* Path);
