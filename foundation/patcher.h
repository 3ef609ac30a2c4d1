// Applies an update of one of the program's files received from the login service: a delta patch against the
// file in use, or the whole new file. The result goes to the file's temporary name; the file in use stays.
#pragma once
#include <cstdint>

// Both read the network layer's transfer buffer (PatchData, PatchDataSize) and leave freeing it to the caller.
// They report failure only by returning false, and then leave no temporary file of their own behind.

// ExpectedSignature: the first 32-bit word the file in use must still have; 0 skips the check.
bool PatchDataFile(unsigned Type, std::uint32_t ExpectedSignature);
bool CreateBackupFile(unsigned Type);
// After either failed: the system's error number that stopped the temporary file's writing, or 0 where the update
// itself did not fit (a wrong signature, a malformed patch).
int PatchWriteFailure();
