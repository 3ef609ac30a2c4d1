// One frame of the map window over the demo world at 800 x 600 on each engine: with the field images cached from
// the frame before (warm) and with every cached image forgotten before the frame, as after an engine switch (cold).
// Each frame ends with a read-back of one screen pixel, so that the figures include the drawing itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "appstate/preferences.h"
#include "foundation/text.h"
#include "graphics/sprite_cache.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "tests/graphics/demo_scene.h"
#include "tools/testserver/demo_map.h"
#include "world/creature.h"
#include "world/light.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int FRAMES = 200;
constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;

// The client's map window filled from the test server's world around the start field, as the server sends it.
void FillMapWindow(const TDemoMap& World) {
    InitMapWindow();
    MapCenterX = DEMO_START_X, MapCenterY = DEMO_START_Y, MapCenterZ = DEMO_GROUND_FLOOR;
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
                int x = rx, y = ry, z = rz;
                WindowToAbsolute(x, y, z);
                for (const TDemoObject& Demo : World.field(x, y, z)) {
                    TObject Object(Demo.Type, Demo.Data);
                    if (GetObjectAnimation(Demo.Type)) Object.setAnimation(GetObjectAnimation(Demo.Type), false);
                    AppendMapObject(rx, ry, rz, Object);
                }
            }
    ClearCreatures();
    for (const TDemoCreature& Demo : World.creatures()) {
        int rx = Demo.x, ry = Demo.y, rz = Demo.z;
        AbsoluteToWindow(rx, ry, rz);
        if (rx < 0 || rx >= MAPSIZE_X || ry < 0 || ry >= MAPSIZE_Y || rz < 0 || rz >= MAPSIZE_Z) continue;
        TCreature& Creature = *ReplaceCreature(0, Demo.ID);
        CopyBounded(Creature.Name, Demo.Name.c_str(), sizeof(Creature.Name));
        Creature.setPosition(Demo.x, Demo.y, Demo.z);
        Creature.LookDirection = Demo.Direction;
        Creature.OutfitType = Demo.Outfit;
        for (int i = 0; i < 4; ++i) Creature.OutfitData[i] = Demo.Colours[i];
        Creature.Addons = Demo.Addons;
        Creature.HealthPercent = Demo.Health;
        Creature.CreatureType = Demo.CreatureType;
        Creature.LightIntensity = Demo.LightBrightness;
        Creature.LightColor = Demo.LightColour;
        Creature.OnMap = 1;
        Creature.OutfitAnimations.rebuild(Demo.Outfit);
        AppendMapObject(rx, ry, rz, TObject(CREATURE, static_cast<int>(Demo.ID)));
    }
    PlayerID = DEMO_PLAYER_ID;
}
}  // namespace

static void BM_MapFrame(benchmark::State& State) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool Warm = State.range(1) != 0;
    TWindowHandle Window = OpenMainWindow("bench", WINDOW_WIDTH, WINDOW_HEIGHT, false);
    Preferences.ConfineFramerate = NO_FRAME_RATE_LIMIT;
    Preferences.NoStretching = 0;
    curEngine = static_cast<int>(State.range(0));
    CSurface* Engine = GetCurrentSurface();
    Engine->InitSurfaces();
    Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
    LoadDemoData(DATA_FOLDER);
    InitVideoCaches();
    InitSkins();
    FillMapWindow(BuildDemoMap("Aldric"));
    SetAmbientLight(255, 215);
    {
        CMapWindow Map;
        Map.setSize(WINDOW_WIDTH, WINDOW_HEIGHT);
        Map.draw(SCREEN_SURFACE, 0, 0);  // fills the sprite caches and the field images
        Engine->presentFrame();
        for (auto _ : State) {
            if (!Warm)
                for (TFieldCacheRecord& Record : Map.FieldCache) Record.CachedCount = 0;
            Map.draw(SCREEN_SURFACE, 0, 0);
            benchmark::DoNotOptimize(Engine->readPixel(SCREEN_SURFACE, 0, 0));
            Engine->presentFrame();
        }
    }
    ClearCreatures();
    PlayerID = 0;
    ClearMap();
    Skins.reset();
    NumberOfSkins = 0;
    FreeDemoData();
    Engine->ExitSurfaces();
    SurfaceExitInstance();
    CloseMainWindow();
    curEngine = ENGINE_DIRECTX5;
}
BENCHMARK(BM_MapFrame)
    ->ArgNames({"engine", "warm"})
    ->ArgsProduct({{ENGINE_DIRECTX5, ENGINE_OPENGL, ENGINE_DIRECTX9}, {1, 0}})
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMillisecond);
