/*
 * Runs a shell command with its input redirected from a scratch file and collects its output
 * through a pipe; a python script gets a second scratch file and takes the same way. The scratch
 * files are local objects, so they outlast the command and go on every return. Names and paths are
 * put between single quotes and must not contain one themselves.
 */
#include "tests/support/reference_tool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// A file of its own under the build folder, removed when the run is over.
class TScratchFile {
public:
    explicit TScratchFile(const std::string& Content) {
        static std::atomic<int> Counter{0};
        const std::string Folder = std::string(OLVEK_BUILD_DIR) + "/test-scratch";
        std::filesystem::create_directories(Folder);
        // The process number keeps test processes running side by side apart, the counter the
        // files within one process.
        Path = Folder + "/reference." + std::to_string(getpid()) + "." + std::to_string(Counter++);
        // The temporary stream closes at the end of this statement, so the content is in the file
        // before a command reads it.
        std::ofstream(Path, std::ios::binary) << Content;
    }
    ~TScratchFile() {
        std::error_code Ignored;
        std::filesystem::remove(Path, Ignored);
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const std::string& path() const { return Path; }

private:
    std::string Path;
};
}  // namespace

bool HaveProgram(const std::string& Program) {
    return std::system(("command -v '" + Program + "' >/dev/null 2>&1").c_str()) == 0;
}

std::optional<std::string> RunReferenceTool(const std::string& CommandLine, const std::string& Input) {
    TScratchFile InputFile(Input);
    FILE* Pipe = popen((CommandLine + " < '" + InputFile.path() + "'").c_str(), "r");
    if (Pipe == nullptr) return std::nullopt;
    std::string Output;
    char Block[4096];
    std::size_t Count = 0;
    while ((Count = std::fread(Block, 1, sizeof(Block), Pipe)) > 0) Output.append(Block, Count);
    // Waits for the command to end. An end by a signal counts as a failure too, whatever output
    // came before.
    const int Status = pclose(Pipe);
    if (Status == -1 || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return std::nullopt;
    return Output;
}

std::optional<std::string> RunPython(const std::string& Script, const std::string& Input) {
    TScratchFile ScriptFile(Script);
    return RunReferenceTool("python3 '" + ScriptFile.path() + "'", Input);
}

std::string Hex(const std::string& Text) {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string Result;
    for (const char Character : Text) {
        // Where char is signed, a byte above 0x7F would otherwise give a negative index.
        const auto Byte = static_cast<unsigned char>(Character);
        Result += DIGITS[Byte >> 4];
        Result += DIGITS[Byte & 0xF];
    }
    return Result;
}
