#include "graphics/engine_detection.h"

#include <SDL.h>

#include "appstate/preferences.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/dx9/surface_dx9.h"
#include "graphics/gl/gl_binding.h"
#include "graphics/window.h"
#include "tests/support/support.h"

namespace {
void ResetDetection() {
    CommandLineEngine = -1;
    curEngine = Preferences.Engine = ENGINE_DIRECTX5;
    MainWindowHandle = nullptr;
    EngineAvailabilityFlags = 0;
    for (auto& Text : OpenGLAdapterTexts) Text.clear();
    D3D9Machine = TD3D9Machine();
    LoadDirect3D9();
}
}  // namespace

// With the Direct3D-9-like layer held back, detection keeps a usable configured engine, else takes OpenGL (usable
// here through Mesa), or takes a command-line choice untested.
TEST(DetectGraphicsEngines, CommandLineWinsElseUsableConfiguredEngineElseOpenGL) {
    struct {
        int CommandLine, Configured, Expected;
        bool Probed;
    } Cases[] = {
        {1, 0, 1, false},   // untested
        {2, 1, 2, false},   // untested
        {5, 1, 1, true},    // counts as absent
        {-1, 2, 1, true},   // no Direct3D 9: OpenGL
        {-1, -1, 1, true},  // not settled: OpenGL
        {-1, 0, 0, true},
    };
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    D3D9Machine.Library = false;
    LoadDirect3D9();
    for (auto& Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.CommandLine) + " " + ::testing::PrintToString(Case.Configured));
        EngineAvailabilityFlags = 0;
        for (auto& Text : OpenGLAdapterTexts) Text.clear();
        CommandLineEngine = Case.CommandLine;
        Preferences.Engine = Case.Configured;
        DetectGraphicsEngines(&Window);
        EXPECT_EQ(curEngine, Case.Expected);
        EXPECT_EQ(Preferences.Engine, Case.Expected);
        EXPECT_EQ(MainWindowHandle, Window);
        EXPECT_EQ(EngineAvailabilityFlags, Case.Probed ? OPENGL_AVAILABLE : 0);
        for (auto& Text : OpenGLAdapterTexts) EXPECT_EQ(Text.empty(), !Case.Probed);
        EXPECT_EQ(GLObjectCounts.Contexts, 0);
    }
    ResetDetection();
    CloseMainWindow();
}

// With both engines present, an unconfigured machine gets the Direct3D-9-like engine; a configured OpenGL stays.
TEST(DetectGraphicsEngines, WithBothEnginesAnUnconfiguredMachineSettlesOnDirectX9) {
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    struct {
        int Configured, Expected;
    } Cases[] = {{-1, ENGINE_DIRECTX9}, {ENGINE_DIRECTX9, ENGINE_DIRECTX9}, {ENGINE_OPENGL, ENGINE_OPENGL}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Configured);
        Preferences.Engine = Case.Configured;
        EngineAvailabilityFlags = 0;
        DetectGraphicsEngines(&Window);
        EXPECT_EQ(curEngine, Case.Expected);
        EXPECT_EQ(Preferences.Engine, Case.Expected);
        EXPECT_EQ(EngineAvailabilityFlags, OPENGL_AVAILABLE | DIRECTX9_AVAILABLE);
        EXPECT_EQ(SDL_GetRenderer(Window), nullptr) << "the probe's device is gone again";
        EXPECT_EQ(GLObjectCounts.Contexts, 0);
    }
    ResetDetection();
    CloseMainWindow();
}
