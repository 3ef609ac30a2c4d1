// The error reports that earlier runs left, read back at the start: an error file of 5,000 full reports, as a
// server that keeps failing leaves behind, must not hold up the start (the aim is well under 0.5 s).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/scratch_folder.h"
#include "foundation/paths.h"
#include "net/stored_error_reports.h"

namespace {
constexpr int STORED_REPORTS = 5000;

// Each report as the program writes it: the rules, title, date and some 2,500 bytes of lines.
void WriteErrorFile(int Reports) {
    std::ofstream File(GetFilePath(FILE_ERROR_REPORT, false), std::ios::binary | std::ios::trunc);
    const std::string Line(80, 'x');
    for (int Number = 0; Number < Reports; ++Number) {
        File << "\n+" << std::string(63, '-') << "\nDebug Assertion 10.98 map_drawing.cpp " << Number
             << "\nSat Dec 12 19:29:05 2026\n";
        for (int Row = 0; Row < 30; ++Row) File << Line << '\n';
        File << std::string(64, '-');
    }
}
}  // namespace

static void BM_ReadStoredErrorReports(benchmark::State& State) {
    const std::filesystem::path Folder = std::filesystem::path(BenchScratchFolder()) / "error_reports";
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    InitPaths(Folder.string());
    WriteErrorFile(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        ClearErrorReports();
        ReadErrorReports();
        benchmark::DoNotOptimize(GetNumberOfErrorReports());
    }
    ClearErrorReports();
    std::filesystem::remove_all(Folder);
}
BENCHMARK(BM_ReadStoredErrorReports)->Arg(1000)->Arg(STORED_REPORTS)->Unit(benchmark::kMillisecond);
