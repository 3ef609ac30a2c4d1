// The demo scene (18 x 14 fields of the demo world with objects and creatures, an item panel and a line of text
// in each font) drawn through the software engine (argument 0) and the Direct3D-9-like engine (argument 2): time
// per frame, draw calls per frame, and how many lookups the video cache answers over 1,000 frames. Each frame reads
// one pixel back, so that a renderer has finished the frame before the next one is timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "appstate/preferences.h"
#include "graphics/dx/direct_draw.h"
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
constexpr int FRAMES = 1000;
}  // namespace

static void BM_DrawDemoScene(benchmark::State& State) {
    TWindowHandle Window = nullptr;
    CSurface* Engine =
        StartEngineOnDemoData(static_cast<int>(State.range(0)), SCENE_WIDTH, SCENE_HEIGHT, DATA_FOLDER, Window);
    // The cache lives for the program, so its counts run on across repetitions: only this run's share counts.
    const long HitsBefore = Cache32.VideoHits, MissesBefore = Cache32.VideoMisses;
    int Frame = 0;
    DDCounters = TDDCounters();
    D3DCounters = TD3DCounters();
    for (auto _ : State) {
        DrawDemoScene(Frame++);
        Engine->presentFrame();
        benchmark::DoNotOptimize(Engine->readPixel(SCREEN_SURFACE, 0, 0));
    }
    // The software engine draws every blit and fill on its own; the other engine gathers copies into batches.
    const double Draws = curEngine == ENGINE_DIRECTX9 ? double(D3DCounters.Draws + D3DCounters.ColorFills)
                                                      : double(DDCounters.Blits + DDCounters.ColorFills);
    State.counters["draws_per_frame"] = Draws / double(State.iterations());
    const double Hits = double(Cache32.VideoHits - HitsBefore), Misses = double(Cache32.VideoMisses - MissesBefore);
    const double Lookups = Hits + Misses;
    State.counters["hit_rate"] = Lookups > 0 ? Hits / Lookups : 0;
    State.counters["misses"] = Misses;
    State.counters["lookups_per_frame"] = Lookups / double(State.iterations());
    StopEngineOnDemoData(Engine);
}
BENCHMARK(BM_DrawDemoScene)
    ->Arg(ENGINE_DIRECTX5)
    ->Arg(ENGINE_DIRECTX9)
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMillisecond);
