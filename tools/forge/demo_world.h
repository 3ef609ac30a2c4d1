// The demo world's object types: grounds, walls, plants, belongings, lights, creatures, effects and missiles.
#pragma once
#include "tools/forge/data_set.h"

// Complete, with every sprite numbered.
TForgeDataSet DemoDataSet();
