#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/paths.h"

namespace {
std::string Folder;

void RemoveFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}
}  // namespace

void UsePrivateFolders() {
    if (!Folder.empty()) return;
    std::string Template = (std::filesystem::temp_directory_path() / "olvek-fuzz-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr) FailInput("a private folder can be made");
    Folder = Template;
    std::atexit(RemoveFolder);
    for (const char* Name : {"data", "cache", "data/Olvek"}) std::filesystem::create_directories(Folder + "/" + Name);
    setenv("XDG_DATA_HOME", (Folder + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (Folder + "/cache").c_str(), 1);
    // The private folder is the program folder, where the data files live. The current folder stays the one the
    // run started in: libFuzzer reads the folders and files its words name there, writes the logs of its jobs
    // (fuzz-N.log) and its crash files there, and starts its jobs by the path it was started with. Named as a folder
    // beside the executable (a path from the root stands for itself), the private folder is found again where the
    // code under test decides its folders anew (the whole client's start). The first decision is made from inside
    // it, so that a current folder holding data files is not taken instead: the patcher's target writes the
    // program folder's sprite file.
    SetDataFoldersBesideExecutable({Folder});
    const std::filesystem::path Started = std::filesystem::current_path();
    std::filesystem::current_path(Folder);
    InitPaths(Folder + "/data");
    std::filesystem::current_path(Started);
    // Made as an update's transfer makes it, for the fuzzers that write updates.
    std::string Unused;
    MakeTemporaryFolder(Unused);
}

const std::string& PrivateFolder() { return Folder; }

std::string WriteInputFile(const char* Name, const std::uint8_t* Data, std::size_t Size) {
    const std::string Path = Folder + "/" + Name;
    std::ofstream(Path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    return Path;
}

void FailInput(const char* Promise) {
    std::fprintf(stderr, "broken promise: %s\n", Promise);
    std::abort();
}
