// The demo world's map frame at 800 x 600 on every engine, by day and by night, read back and hashed: work on the
// speed of drawing must leave every pixel as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/sprite_cache.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "tests/graphics/demo_scene.h"
#include "tests/mapview/demo_world_scene.h"
#include "world/light.h"

namespace {
constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;

std::uint64_t HashOf(const std::vector<TColor>& Pixels) {
    std::uint64_t Hash = 14695981039346656037ull;
    for (const TColor& Pixel : Pixels)
        for (int Component : {Pixel.R, Pixel.G, Pixel.B})
            Hash = (Hash ^ static_cast<std::uint8_t>(Component)) * 1099511628211ull;
    return Hash;
}

void SetLight(int Brightness) {
    SetAmbientLight(Brightness, 215);
    AmbienteActualBrightness = AmbienteBrightness;
    AmbienteActualColor = AmbienteColor;
}

// The read-back of one map frame after a frame before it (so the field images come from the cache, as in play).
std::uint64_t FrameHash(CSurface& Engine, CMapWindow& Map, int Brightness) {
    SetLight(Brightness);
    Map.draw(SCREEN_SURFACE, 0, 0);
    Engine.presentFrame();
    Map.draw(SCREEN_SURFACE, 0, 0);
    const std::uint64_t Hash = HashOf(Engine.readPixels(SCREEN_SURFACE, {0, 0, FRAME_WIDTH, FRAME_HEIGHT}));
    Engine.presentFrame();
    return Hash;
}
}  // namespace

TEST(MapFramePixels, TheDemoFramesOfEveryEngineKeepTheirPixels) {
    struct {
        int Engine;
        std::uint64_t Day, Night;
        bool GLCopies = true;
    } Cases[] = {
        {ENGINE_DIRECTX5, 11946271813930845258ull, 865061434847141271ull},
        {ENGINE_OPENGL, 15356470860288417126ull, 16214284008250845416ull},
        // Engine 2 cuts its light quads at the work surface's edges and splits them as the other engines do.
        {ENGINE_DIRECTX9, 12443958438916688847ull, 2029220431759464671ull},
        // The same with every copy drawn by the renderer instead of made by OpenGL.
        {ENGINE_DIRECTX9, 12443958438916688847ull, 2029220431759464671ull, false},
    };
    DDMachine = TDDMachine();
    D3D9Machine = TD3D9Machine();
    Preferences.NoStretching = NO_STRETCHING_OFF;
    LoadDemoData(OLVEK_DATA_DIR);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "engine " << Case.Engine << (Case.GLCopies ? "" : " without OpenGL copies"));
        D3D9Machine.GLCopies = Case.GLCopies;
        TWindowHandle Window = OpenMainWindow("test", FRAME_WIDTH, FRAME_HEIGHT, false);
        curEngine = Case.Engine;
        CSurface* Engine = GetCurrentSurface();
        Engine->InitSurfaces();
        ASSERT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false));
        InitVideoCaches();
        InitSkins();
        FillMapWindowFromDemoWorld(false);
        {
            CMapWindow Map;
            Map.setSize(FRAME_WIDTH, FRAME_HEIGHT);
            EXPECT_EQ(FrameHash(*Engine, Map, 215), Case.Day);
            EXPECT_EQ(FrameHash(*Engine, Map, 0), Case.Night);
        }
        ClearDemoWorld();
        Skins.reset();
        NumberOfSkins = 0;
        Engine->ExitSurfaces();
        SurfaceExitInstance();
        CloseMainWindow();
    }
    FreeDemoData();
    D3D9Machine = TD3D9Machine();
    SetLight(0);
    Preferences.NoStretching = NO_STRETCHING_UNDECIDED;
    curEngine = ENGINE_DIRECTX5;
}
