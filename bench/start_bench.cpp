// From the start of the control layer to the first drawn frame on each engine: InitControl (data files,
// configuration, interface pictures, network), the window and the engine's start, and the first DrawFrame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/control.h"
#include "appstate/preferences.h"
#include "foundation/paths.h"
#include "graphics/sprite_cache.h"
#include "graphics/surface.h"
#include "graphics/window.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr const char* DATA_FILES[] = {"Olvek.dat", "Olvek.spr", "Olvek.pic"};

// The program folder with the data files and a user folder of its own, both fresh.
void PrepareFolders() {
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / "olvek_start_bench";
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "program");
    for (const char* Name : DATA_FILES)
        std::filesystem::create_symlink(DATA_FOLDER + "/" + Name, Root / "program" / Name);
    std::filesystem::current_path(Root / "program");
    setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (Root / "cache").c_str(), 1);
    InitPaths("");
}
}  // namespace

static void BM_StartToFirstFrame(benchmark::State& State) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PrepareFolders();
    for (auto _ : State) {
        InitControl(false);
        MainWindowHandle = OpenMainWindow("bench", 800, 600, false);
        curEngine = static_cast<int>(State.range(0));
        GetCurrentSurface()->InitSurfaces();
        InitVideoCaches();
        DrawFrame(false);
        State.PauseTiming();
        ReleaseGraphics();
        CloseMainWindow();
        MainWindowHandle = nullptr;
        ExitControl();
        State.ResumeTiming();
    }
    curEngine = ENGINE_DIRECTX5;
}
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(ENGINE_DIRECTX5)
    ->Arg(ENGINE_OPENGL)
    ->Arg(ENGINE_DIRECTX9)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
