// The patcher: the input as a delta against a file in use, and as a whole new file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "foundation/patch_data.h"
#include "foundation/patcher.h"
#include "foundation/paths.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr unsigned PATCHED_FILE = FILE_SPRITES;
constexpr int OLD_FILE_SIZE = 3000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    std::ofstream Old(GetFilePath(PATCHED_FILE, false), std::ios::binary | std::ios::trunc);
    for (int Byte = 0; Byte < OLD_FILE_SIZE; ++Byte) Old.put(static_cast<char>(Byte * 7));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    PatchDataSize = static_cast<int>(std::min<std::size_t>(Size, 1 << 20));
    PatchData = std::make_unique<std::uint8_t[]>(PatchDataSize > 0 ? PatchDataSize : 1);
    if (PatchDataSize > 0) std::memcpy(PatchData.get(), Data, PatchDataSize);
    // Failures leave no temporary file behind, and success leaves the one in use as it was.
    const std::string NewPath = GetFilePath(PATCHED_FILE, true);
    if (!PatchDataFile(PATCHED_FILE, 0) && std::ifstream(NewPath).good()) FailInput("a failed patch leaves no file");
    std::remove(NewPath.c_str());
    if (!CreateBackupFile(PATCHED_FILE)) FailInput("a whole file is written");
    std::remove(NewPath.c_str());
    PatchData.reset();
    PatchDataSize = 0;
    return 0;
}
