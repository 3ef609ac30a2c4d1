// The demo scene drawn by every engine in turn in one window: the read-backs agree.
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/gl/surface_gl.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "tests/graphics/demo_scene.h"
#include "tests/support/support.h"
#include "world/object_types.h"

namespace {
constexpr int TOLERANCE = 3;

// The scene as the current engine draws it after a switch to Engine.
std::vector<TColor> DrawWith(int Engine, TWindowHandle Window) {
    SurfaceExitInstance();
    curEngine = Engine;
    CSurface* Surface = GetCurrentSurface();
    Surface->InitSurfaces();
    EXPECT_TRUE(Surface->setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    EXPECT_TRUE(Surface->testAndClearLost(1));
    // What the caches kept on the old engine's surfaces went with them.
    ReloadVideoCaches();
    DrawDemoScene(0);
    std::vector<TColor> Pixels = Surface->readPixels(SCREEN_SURFACE, {0, 0, SCENE_WIDTH, SCENE_HEIGHT});
    Surface->presentFrame();
    Surface->ExitSurfaces();
    return Pixels;
}

int CountDifferences(const std::vector<TColor>& A, const std::vector<TColor>& B) {
    int Count = 0;
    for (std::size_t Index = 0; Index < A.size(); ++Index)
        if (std::abs(A[Index].R - B[Index].R) > TOLERANCE || std::abs(A[Index].G - B[Index].G) > TOLERANCE ||
            std::abs(A[Index].B - B[Index].B) > TOLERANCE)
            ++Count;
    return Count;
}
}  // namespace

TEST(EngineSwitch, EveryEngineDrawsTheSceneAlikeInOneWindow) {
    const std::string Folder = OLVEK_DATA_DIR;
    TWindowHandle Window = OpenMainWindow("test", SCENE_WIDTH, SCENE_HEIGHT, false);
    LoadObjectTypes((Folder + "/Olvek.dat").c_str());
    LoadSpriteFile((Folder + "/Olvek.spr").c_str());
    LoadPictureFile((Folder + "/Olvek.pic").c_str());
    InitSystemCaches();
    InitFonts();
    std::vector<int> Order = {ENGINE_DIRECTX9, ENGINE_OPENGL, ENGINE_DIRECTX5, ENGINE_DIRECTX9};
    if (CreateSurfaceGL() == nullptr) std::erase(Order, ENGINE_OPENGL);
    std::vector<std::vector<TColor>> Pictures;
    for (std::size_t Step = 0; Step < Order.size(); ++Step) {
        SCOPED_TRACE(Order[Step]);
        Pictures.push_back(DrawWith(Order[Step], Window));
    }
    const std::vector<TColor>& Software = Pictures[Order.size() - 2];
    for (std::size_t Step = 0; Step < Order.size(); ++Step) {
        SCOPED_TRACE(Order[Step]);
        EXPECT_EQ(CountDifferences(Pictures[Step], Software), 0);
    }
    EXPECT_EQ(Pictures.front(), Pictures.back()) << "engine 2 again after the others";
    ExitGraphics();
    FreeSpriteFile();
    FreeObjectTypes();
    SurfaceExitInstance();
    curEngine = ENGINE_DIRECTX5;
    CloseMainWindow();
}
