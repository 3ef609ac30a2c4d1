// The interface pictures: title, logo, tutorial sheet, the four font pictures, the skin sheet and the blank tile.
#pragma once
#include <vector>

#include "tools/forge/image.h"

// Picture n is entry n - 1.
std::vector<TImage> DemoPictures();
