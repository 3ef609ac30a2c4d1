// The transfer buffer of the running update from the login service: a data-file patch or a whole file.
#pragma once
#include <cstdint>
#include <memory>

// Allocated with the announced size when an update starts, filled block by block, and freed once the update
// has been applied; empty while no update runs.
extern std::unique_ptr<std::uint8_t[]> PatchData;
extern int PatchDataSize;  // the announced length in bytes, and so the length of PatchData
