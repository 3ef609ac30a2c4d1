// The demo scene through every engine in turn, in one window: 0 on the plain window, then 2, 1, 0 and 2 again.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/font.h"
#include "graphics/gl/gl_binding.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "tests/graphics/demo_scene.h"
#include "tests/support/support.h"
#include "world/object_types.h"

namespace {
// Starts engine Number on the window, draws the scene and reads the frame back; the engine goes again after it.
std::vector<TColor> DrawSceneThrough(int Number, TWindowHandle Window) {
    // GetCurrentSurface is given no engine number, so the choice has to be in curEngine before
    // that call.
    curEngine = Number;
    CSurface* Engine = GetCurrentSurface();
    Engine->InitSurfaces();
    EXPECT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    InitVideoCaches();
    DrawDemoScene(0);
    // The frame is read before presentFrame, so the pixels compared are those just drawn, whatever
    // presenting does to the buffer.
    std::vector<TColor> Frame = Engine->readPixels(SCREEN_SURFACE, {0, 0, SCENE_WIDTH, SCENE_HEIGHT});
    Engine->presentFrame();
    // Engine must not be used after these two calls; the next pass asks GetCurrentSurface again
    // for its own engine.
    Engine->ExitSurfaces();
    SurfaceExitInstance();
    return Frame;
}

// The largest difference of one colour component over both frames.
int LargestDifference(const std::vector<TColor>& A, const std::vector<TColor>& B, int* Where) {
    // Equal frames give 0 and leave *Where as it was. A sets the length of the loop, so B must
    // hold at least as many pixels. For {10, 20, 30} against {12, 20, 25} the differences are 2, 0
    // and 5, and the result is 5.
    int Largest = 0;
    for (std::size_t Pixel = 0; Pixel < A.size(); ++Pixel)
        for (int Difference :
             {std::abs(A[Pixel].R - B[Pixel].R), std::abs(A[Pixel].G - B[Pixel].G), std::abs(A[Pixel].B - B[Pixel].B)})
            if (Difference > Largest) {
                // The strict comparison keeps the first pixel that shows the largest difference;
                // later ties don't move *Where.
                Largest = Difference;
                *Where = static_cast<int>(Pixel);
            }
    return Largest;
}
}  // namespace

TEST(EngineSwitch, TheSceneLooksTheSameOnEveryEngineAndNoEngineLeavesAnythingBehind) {
    const std::string Folder = OLVEK_DATA_DIR;
    DDMachine = TDDMachine();
    D3D9Machine = TD3D9Machine();
    Preferences.Antialiasing = false;  // the software engine scales without filtering
    TWindowHandle Window = OpenMainWindow("test", SCENE_WIDTH, SCENE_HEIGHT, false);
    LoadDemoData(Folder);

    const Uint32 Identity = SDL_GetWindowID(Window);
    const std::vector<TColor> SoftwareFirst = DrawSceneThrough(ENGINE_DIRECTX5, Window);
    // This can only be checked after the first pass: the DirectX9 pass gives the window its OpenGL
    // flag.
    EXPECT_EQ(SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL, 0u) << "the software engine needs no OpenGL window";
    const std::vector<TColor> DirectX9 = DrawSceneThrough(ENGINE_DIRECTX9, Window);
    EXPECT_EQ(SDL_GetRenderer(Window), nullptr);
    EXPECT_NE(SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL, 0u);
    EXPECT_EQ(SDL_GetWindowID(Window), Identity) << "the window keeps its handle when it learns OpenGL";
    const std::vector<TColor> OpenGL = DrawSceneThrough(ENGINE_OPENGL, Window);
    EXPECT_EQ(GLObjectCounts.Contexts, 0);
    EXPECT_EQ(GLObjectCounts.PixelBuffers, 0);
    EXPECT_EQ(GLObjectCounts.FramebufferObjects, 0);
    EXPECT_EQ(GLObjectCounts.Textures, 0);
    const std::vector<TColor> Software = DrawSceneThrough(ENGINE_DIRECTX5, Window);
    const std::vector<TColor> DirectX9Again = DrawSceneThrough(ENGINE_DIRECTX9, Window);

    // Where counts pixels row by row, so index 2 * SCENE_WIDTH + 5 is printed as "5, 2". The
    // message is put together only on a failure, when LargestDifference has already set it.
    int Where = -1;
    for (const auto& [Name, Frame] : {std::pair{"OpenGL", &OpenGL}, std::pair{"DirectX9", &DirectX9}}) {
        SCOPED_TRACE(Name);
        EXPECT_LE(LargestDifference(Software, *Frame, &Where), 3)
            << "at " << Where % SCENE_WIDTH << ", " << Where / SCENE_WIDTH;
    }
    // One engine compared with itself gets no tolerance: a single differing component means that
    // the engines run in between changed something that the drawing depends on.
    EXPECT_EQ(LargestDifference(DirectX9, DirectX9Again, &Where), 0);
    EXPECT_EQ(LargestDifference(SoftwareFirst, Software, &Where), 0);
    // Blank frames would pass the comparisons above, so a point inside the scene must differ from
    // the corner.
    EXPECT_NE(Software[SCENE_WIDTH * 100 + 100], Software[0]);  // the scene was drawn at all

    FreeDemoData();
    CloseMainWindow();
    curEngine = ENGINE_DIRECTX5;
    DDMachine = TDDMachine();
    D3D9Machine = TD3D9Machine();
}
