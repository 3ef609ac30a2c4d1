// The main of every Google Benchmark program here: the benchmarks run with a scratch folder of their own as the
// user folder and the desktop's data and cache folders, which is removed again at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/scratch_folder.h"
#include "foundation/paths.h"

namespace {
std::string ScratchFolder;
}  // namespace

const std::string& BenchScratchFolder() { return ScratchFolder; }

int main(int argc, char** argv) {
    std::string Template = (std::filesystem::temp_directory_path() / "olvek-bench-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr) {
        std::perror("no scratch folder for the benchmarks");
        return 1;
    }
    ScratchFolder = Template;
    // The client's code finds its user folder (and the store pictures' cache beneath it) and its cache folder
    // through these; without them it would write into the folder the program was started from.
    setenv("XDG_DATA_HOME", (ScratchFolder + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (ScratchFolder + "/cache").c_str(), 1);
    const std::filesystem::path Started = std::filesystem::current_path();
    int Result = 0;
    try {
        std::filesystem::create_directories(ScratchFolder + "/data");
        InitPaths("");
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            Result = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        Result = 1;
    }
    // A benchmark may have worked in a folder below the scratch folder.
    std::error_code Ignored;
    std::filesystem::current_path(Started, Ignored);
    std::filesystem::remove_all(ScratchFolder, Ignored);
    return Result;
}
