/*
 * Starts the software engine for a test and takes it down again, with helpers that fill a surface
 * and read it back. The engine number must be set before the surface is fetched, and the view mode
 * before the demo data and caches are loaded.
 */
#include "tests/graphics/graphics_scene.h"

#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/window.h"
#include "tests/graphics/demo_scene.h"
#include "world/object_types.h"

void GraphicsScene::SetUp() {
    const std::string Folder = OLVEK_DATA_DIR;
    DDMachine = TDDMachine();
    curEngine = ENGINE_DIRECTX5;
    Window = OpenMainWindow("test", 640, 480, false);
    // The cast gives null if another kind of engine comes back, and the ASSERT then ends the
    // set-up before Engine is used.
    Engine = dynamic_cast<CSurfaceDX*>(GetCurrentSurface());
    ASSERT_NE(Engine, nullptr);
    Engine->InitSurfaces();
    ASSERT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    LoadDemoData(Folder);
    InitVideoCaches();
}

void GraphicsScene::TearDown() {
    FreeDemoData();
    Engine->ExitSurfaces();
    SurfaceExitInstance();
    CloseMainWindow();
    DDMachine = TDDMachine();
}

TColor GraphicsScene::at(int Surface, int X, int Y) { return Engine->readPixel(Surface, X, Y); }

void GraphicsScene::fill(int Surface, TColor Color) {
    TRect Area;
    Engine->getSurfaceRect(Surface, &Area);
    Engine->fillRectangle(Surface, Area, Color, 255);
}

std::pair<int, int> GraphicsScene::firstDifferent(int Surface, TRect Area, TColor Background) {
    for (int Y = Area.y; Y < Area.bottom(); ++Y)
        for (int X = Area.x; X < Area.right(); ++X)
            if (at(Surface, X, Y) != Background) return {X, Y};
    return {-1, -1};
}
