// One frame of the map window over the demo world at 800 x 600 on each engine, by day and by night: with the field
// images cached from the frame before (warm) and with every cached image forgotten before the frame, as after an
// engine switch (cold); warm also while the player steps, the picture moving by two pixels a frame (walking), and with
// the map window at the map image's size, shown one to one (not stretched).
// Each frame ends with a read-back of one screen pixel, so that the figures include the drawing itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "appstate/preferences.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/sprite_cache.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "tests/graphics/demo_scene.h"
#include "tests/mapview/demo_world_scene.h"
#include "world/creature.h"
#include "world/light.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int FRAMES = 200;
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
constexpr int DAY = 215, NIGHT = 0, WHITE = 215;
constexpr int CREATURE_STEP_PIXELS = 32;
}  // namespace

static void BM_MapFrame(benchmark::State& State) {
    const bool Warm = State.range(1) != 0;
    const bool Walking = State.range(3) != 0;
    const int Brightness = State.range(2) != 0 ? NIGHT : DAY;
    const bool Stretched = State.range(4) != 0;
    Preferences.NoStretching = Stretched ? 0 : 1;
    TWindowHandle Window = nullptr;
    CSurface* Engine =
        StartEngineOnDemoData(static_cast<int>(State.range(0)), WINDOW_WIDTH, WINDOW_HEIGHT, DATA_FOLDER, Window);
    InitSkins();
    FillMapWindowFromDemoWorld(true);
    SetAmbientLight(Brightness, WHITE);
    AmbienteActualBrightness = AmbienteBrightness;
    AmbienteActualColor = AmbienteColor;
    {
        CMapWindow Map;
        if (Stretched)
            Map.setSize(WINDOW_WIDTH, WINDOW_HEIGHT);
        else
            Map.setSize(MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT);
        Map.draw(SCREEN_SURFACE, 0, 0);  // fills the sprite caches and the field images
        Engine->presentFrame();
        DDCounters = TDDCounters();
        TCreature* Player = GetCreature(GetPlayerID());
        int Frame = 0;
        for (auto _ : State) {
            // A step east from the field to the west, two pixels a frame, and the next step at once.
            if (Walking && Player != nullptr) Player->WalkOffsetX = -CREATURE_STEP_PIXELS + (2 * Frame++) % 32;
            // As the program's frame does: the view mode is applied anew, which tells the field cache whether the
            // surfaces were made again.
            Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
            if (!Warm)
                for (TFieldCacheRecord& Record : Map.FieldCache) Record.CachedCount = 0;
            Map.draw(SCREEN_SURFACE, 0, 0);
            benchmark::DoNotOptimize(Engine->readPixel(SCREEN_SURFACE, 0, 0));
            Engine->presentFrame();
        }
        // The software engine's copies tell whether the field images came from the cache.
        if (curEngine == ENGINE_DIRECTX5)
            State.counters["blits_per_frame"] = double(DDCounters.Blits) / double(State.iterations());
    }
    ClearDemoWorld();
    Skins.reset();
    NumberOfSkins = 0;
    StopEngineOnDemoData(Engine);
}
BENCHMARK(BM_MapFrame)
    ->ArgNames({"engine", "warm", "night", "walking", "stretched"})
    ->ArgsProduct({{ENGINE_DIRECTX5, ENGINE_OPENGL, ENGINE_DIRECTX9}, {1, 0}, {0, 1}, {0}, {1}})
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMillisecond);
// Still and walking beside each other, the map window stretched over the window and shown one to one (the map image's
// own size): what a step's frames cost more, and how much of it is the stretch.
BENCHMARK(BM_MapFrame)
    ->ArgNames({"engine", "warm", "night", "walking", "stretched"})
    ->Apply([](benchmark::internal::Benchmark* Cases) {
        for (const int Engine : {ENGINE_DIRECTX5, ENGINE_OPENGL, ENGINE_DIRECTX9}) {
            Cases->Args({Engine, 1, 0, 1, 1});
            Cases->Args({Engine, 1, 0, 0, 0});
            Cases->Args({Engine, 1, 0, 1, 0});
        }
    })
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMillisecond);
