// The demo world's sprites, drawn by the forge: one 32 x 32 picture for every sprite id of the data set.
#pragma once
#include <vector>

#include "tools/forge/data_set.h"
#include "tools/forge/image.h"

// Sprite id i + 1 is entry i; the data set's sprites must have been numbered.
std::vector<TImage> DemoSprites(const TForgeDataSet& DataSet);
