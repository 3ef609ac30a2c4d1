// The automap's share of the data export: one JSON object per automap block.
#pragma once
#include <string>

// The block's colours and speeds as Base64 texts, row by row (y outer, x inner), and its marks. Loads the block
// when it is not held.
std::string ExportAutomapBlock(int BlockX, int BlockY, int BlockZ);
