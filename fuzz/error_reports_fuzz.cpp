// The error file that earlier runs left, read at every start, and each report prepared as it would go out.
#include <cstdint>
#include <fstream>

#include "foundation/paths.h"
#include "fuzz/fuzz_support.h"
#include "net/stored_error_reports.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::ofstream(GetFilePath(FILE_ERROR_REPORT, false), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    ClearErrorReports();
    ReadErrorReports();
    const int Count = GetNumberOfErrorReports();
    if (Count > MAX_STORED_ERROR_REPORTS) FailInput("at most the newest reports are kept");
    for (int Number = 0; Number < Count; ++Number) PrepareErrorReport(Number);
    ClearErrorReports();
    return 0;
}
