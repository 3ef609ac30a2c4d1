// The demo scene's frame on the software engine (0), the OpenGL engine (1) and the Direct3D-9-like engine (2) in the
// same window: time per frame, and for engines 1 and 2 their time as a ratio to engine 0's; for engine 2 also the
// vertex batches it draws per frame. Each frame ends with a read-back of one screen pixel, so that the figures include
// the drawing itself and not only the queueing of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "appstate/preferences.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "tests/graphics/demo_scene.h"
#include "world/object_types.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int FRAMES = 300;
double SoftwareSecondsPerFrame = 0;
}  // namespace

static void BM_SceneFrame(benchmark::State& State) {
    TWindowHandle Window = nullptr;
    CSurface* Engine =
        StartEngineOnDemoData(static_cast<int>(State.range(0)), SCENE_WIDTH, SCENE_HEIGHT, DATA_FOLDER, Window);
    DrawDemoScene(0);  // fills the caches
    Engine->presentFrame();
    D3DCounters = TD3DCounters();
    const auto Start = std::chrono::steady_clock::now();
    for (auto _ : State) {
        DrawDemoScene(0);
        benchmark::DoNotOptimize(Engine->readPixel(SCREEN_SURFACE, 0, 0));
        Engine->presentFrame();
    }
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() / double(State.iterations());
    State.counters["target_switches"] = LastFrameCounters.TargetSwitches;
    if (curEngine == ENGINE_DIRECTX5) SoftwareSecondsPerFrame = Seconds;
    if (curEngine != ENGINE_DIRECTX5 && SoftwareSecondsPerFrame > 0)
        State.counters["ratio_to_engine_0"] = Seconds / SoftwareSecondsPerFrame;
    // Each geometry draw is one flush of the vertex batch.
    if (curEngine == ENGINE_DIRECTX9)
        State.counters["batches_per_frame"] = double(D3DCounters.Draws) / double(State.iterations());
    StopEngineOnDemoData(Engine);
}
BENCHMARK(BM_SceneFrame)
    ->Arg(ENGINE_DIRECTX5)
    ->Arg(ENGINE_OPENGL)
    ->Arg(ENGINE_DIRECTX9)
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMillisecond);
