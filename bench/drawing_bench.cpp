// The demo scene (18 x 14 fields of the demo world with objects and creatures, an item panel and a line of text
// in each font) drawn through the software engine: time per frame, and how many lookups the video cache answers
// over 1,000 frames.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/shared/preferences.h"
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
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TWindowHandle Window = OpenMainWindow("bench", SCENE_WIDTH, SCENE_HEIGHT, false);
    Preferences.ConfineFramerate = NO_FRAME_RATE_LIMIT;
    curEngine = ENGINE_DIRECTX5;
    CSurface* Engine = GetCurrentSurface();
    Engine->InitSurfaces();
    Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
    LoadDemoData(DATA_FOLDER);
    InitVideoCaches();
    int Frame = 0;
    for (auto _ : State) {
        DrawDemoScene(Frame++);
        Engine->presentFrame();
    }
    const double Lookups = double(Cache32.VideoHits + Cache32.VideoMisses);
    State.counters["hit_rate"] = Lookups > 0 ? double(Cache32.VideoHits) / Lookups : 0;
    State.counters["misses"] = double(Cache32.VideoMisses);
    State.counters["lookups_per_frame"] = Lookups / double(State.iterations());
    FreeDemoData();
    Engine->ExitSurfaces();
    SurfaceExitInstance();
    CloseMainWindow();
}
BENCHMARK(BM_DrawDemoScene)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
