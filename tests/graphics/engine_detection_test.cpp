#include "graphics/engine_detection.h"

#include <SDL.h>

#include "app/shared/preferences.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/dx9/surface_dx9.h"
#include "graphics/window.h"
#include "tests/support/support.h"

namespace {
void ResetDetection() {
    CommandLineEngine = -1;
    curEngine = Preferences.Engine = ENGINE_DIRECTX5;
    MainWindowHandle = nullptr;
    EngineAvailabilityFlags = 0;
    D3D9Machine = TD3D9Machine();
    LoadDirect3D9();
}
}  // namespace

// With the Direct3D-9-like layer held back, detection keeps what OpenGL allows or the software engine, or takes a
// command-line choice untested.
TEST(DetectGraphicsEngines, CommandLineWinsElseUsableConfiguredEngineElseSoftware) {
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    D3D9Machine.Library = false;
    LoadDirect3D9();
    DetectGraphicsEngines(&Window);
    const bool OpenGL = (EngineAvailabilityFlags & OPENGL_AVAILABLE) != 0;
    const int Best = OpenGL ? ENGINE_OPENGL : ENGINE_DIRECTX5;
    struct {
        int CommandLine, Configured, Expected;
    } Cases[] = {
        {1, 0, 1},     // untested
        {2, 1, 2},     // untested
        {5, 1, Best},  // counts as absent
        {-1, 2, Best}, {-1, 5, Best}, {-1, 0, 0},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.CommandLine) + " " + ::testing::PrintToString(Case.Configured));
        EngineAvailabilityFlags = 0;
        CommandLineEngine = Case.CommandLine;
        Preferences.Engine = Case.Configured;
        DetectGraphicsEngines(&Window);
        EXPECT_EQ(curEngine, Case.Expected);
        EXPECT_EQ(Preferences.Engine, Case.Expected);
        EXPECT_EQ(MainWindowHandle, Window);
        EXPECT_EQ(EngineAvailabilityFlags & DIRECTX9_AVAILABLE, 0);
    }
    ResetDetection();
    CloseMainWindow();
}

TEST(DetectGraphicsEngines, AnUnconfiguredMachineWithTheLayerSettlesOnDirectX9) {
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    for (int Configured : {-1, int(ENGINE_DIRECTX9)}) {
        SCOPED_TRACE(Configured);
        Preferences.Engine = Configured;
        EngineAvailabilityFlags = 0;
        DetectGraphicsEngines(&Window);
        EXPECT_EQ(curEngine, ENGINE_DIRECTX9);
        EXPECT_EQ(Preferences.Engine, ENGINE_DIRECTX9);
        EXPECT_NE(EngineAvailabilityFlags & DIRECTX9_AVAILABLE, 0);
        EXPECT_EQ(SDL_GetRenderer(Window), nullptr) << "the probe's device is gone again";
    }
    Preferences.Engine = ENGINE_OPENGL;
    EngineAvailabilityFlags = 0;
    DetectGraphicsEngines(&Window);
    const bool OpenGL = (EngineAvailabilityFlags & OPENGL_AVAILABLE) != 0;
    EXPECT_EQ(curEngine, OpenGL ? ENGINE_OPENGL : ENGINE_DIRECTX5) << "a configured engine that cannot run";
    ResetDetection();
    CloseMainWindow();
}
