// The demo world's object types: grounds, walls, plants, belongings, lights, creatures, effects and missiles.
#pragma once
#include "tools/forge/data_set.h"

// Complete, with every sprite numbered.
TForgeDataSet DemoDataSet();
// The demo's item types repeated under further ids up to Types item types in all, to measure loading a data
// file of a real world's size; the sprites are numbered afresh and have no sprite file.
TForgeDataSet LargeDataSet(int Types);
