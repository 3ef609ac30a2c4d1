/*
 * Defines the shared transfer buffer and its length, initially null and 0.
 */
#include "foundation/patch_data.h"

std::unique_ptr<std::uint8_t[]> PatchData;
int PatchDataSize = 0;
