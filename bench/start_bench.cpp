// From the start of the control layer to the first drawn frame on each engine: InitControl (data files,
// configuration, interface pictures, network), the window and the engine's start, and the first DrawFrame. Beside
// it, in the same iteration, the least SDL program that shows a first frame in a window of the kind the engine
// draws into (a window surface; an OpenGL context; an SDL_Renderer): "ours_ms", "baseline_ms" and their "ratio".
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/control.h"
#include "appstate/preferences.h"
#include "bench/scratch_folder.h"
#include "foundation/paths.h"
#include "graphics/sprite_cache.h"
#include "graphics/surface.h"
#include "graphics/window.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr const char* DATA_FILES[] = {"Olvek.dat", "Olvek.spr", "Olvek.pic"};

// The program folder with the data files and a user folder of its own, both fresh.
void PrepareFolders() {
    const std::filesystem::path Root = std::filesystem::path(BenchScratchFolder()) / "start";
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "program");
    for (const char* Name : DATA_FILES)
        std::filesystem::create_symlink(DATA_FOLDER + "/" + Name, Root / "program" / Name);
    std::filesystem::current_path(Root / "program");
    setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (Root / "cache").c_str(), 1);
    InitPaths("");
}

// A window of the engine's kind with one cleared frame shown, then closed again.
void ShowLeastFrame(int Engine) {
    const Uint32 Flags = SDL_WINDOW_HIDDEN | (Engine == ENGINE_DIRECTX5 ? 0 : SDL_WINDOW_OPENGL);
    SDL_Window* Window = SDL_CreateWindow("least", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, Flags);
    if (Window == nullptr) return;
    if (Engine == ENGINE_DIRECTX5) {
        SDL_Surface* Surface = SDL_GetWindowSurface(Window);
        if (Surface != nullptr) SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(Window);
    } else if (Engine == ENGINE_OPENGL) {
        SDL_GLContext Context = SDL_GL_CreateContext(Window);
        using TClear = void (*)(unsigned);
        if (auto Clear = reinterpret_cast<TClear>(SDL_GL_GetProcAddress("glClear")); Context != nullptr && Clear)
            Clear(0x00004000);  // the colour buffer
        SDL_GL_SwapWindow(Window);
        if (Context != nullptr) SDL_GL_DeleteContext(Context);
    } else if (SDL_Renderer* Renderer = SDL_CreateRenderer(Window, -1, 0)) {
        SDL_RenderClear(Renderer);
        SDL_RenderPresent(Renderer);
        SDL_DestroyRenderer(Renderer);
    }
    SDL_DestroyWindow(Window);
}
}  // namespace

static void BM_StartToFirstFrame(benchmark::State& State) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PrepareFolders();
    using TClock = std::chrono::steady_clock;
    TClock::duration Ours{}, Baseline{};
    const int Engine = static_cast<int>(State.range(0));
    for (auto _ : State) {
        const TClock::time_point Start = TClock::now();
        InitControl(false);
        MainWindowHandle = OpenMainWindow("bench", 800, 600, false);
        curEngine = Engine;
        GetCurrentSurface()->InitSurfaces();
        InitVideoCaches();
        DrawFrame(false);
        Ours += TClock::now() - Start;
        State.PauseTiming();
        ReleaseGraphics();
        CloseMainWindow();
        MainWindowHandle = nullptr;
        ExitControl();
        const TClock::time_point Least = TClock::now();
        ShowLeastFrame(Engine);
        Baseline += TClock::now() - Least;
        State.ResumeTiming();
    }
    const auto Milliseconds = [](TClock::duration Time) {
        return std::chrono::duration<double, std::milli>(Time).count();
    };
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["ours_ms"] = Milliseconds(Ours) / Iterations;
    State.counters["baseline_ms"] = Milliseconds(Baseline) / Iterations;
    State.counters["ratio"] = Milliseconds(Ours) / std::max(Milliseconds(Baseline), 1e-9);
    curEngine = ENGINE_DIRECTX5;
}
BENCHMARK(BM_StartToFirstFrame)
    ->Arg(ENGINE_DIRECTX5)
    ->Arg(ENGINE_OPENGL)
    ->Arg(ENGINE_DIRECTX9)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
