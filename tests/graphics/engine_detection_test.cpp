#include "graphics/engine_detection.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>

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
        EXPECT_EQ(SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL, 0u) << "the probe leaves the main window plain";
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
        EXPECT_EQ(SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL, 0u) << "the probe leaves the main window plain";
        EXPECT_EQ(GLObjectCounts.Contexts, 0);
    }
    ResetDetection();
    CloseMainWindow();
}

namespace {
bool MapsOpenGLDriver() {
    std::ifstream Maps("/proc/self/maps");
    std::string Line;
    while (std::getline(Maps, Line))
        if (Line.find("_dri.so") != std::string::npos || Line.find("libLLVM") != std::string::npos) return true;
    return false;
}

// In a process whose video system has not started yet: the probe runs in a child (the probe program, told whether
// the DirectX9 test is to fail), and the configured software engine starts without waiting for it; the findings,
// collected afterwards, arrive whole and settle the engine by the same rules (a failed DirectX9 test moves the
// configured choice to OpenGL), and this process never loads the OpenGL driver while the engine stays the software
// one. Exit codes name the fault.
[[noreturn]] void ProbeInAChildAndExit(bool DirectX9Fails) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) std::_Exit(10);
    EngineProbeCommand = {OLVEK_ENGINE_PROBE};
    if (DirectX9Fails) EngineProbeCommand.push_back("directx9-fails");
    CommandLineEngine = -1;
    Preferences.Engine = ENGINE_DIRECTX5;
    EngineAvailabilityFlags = 0;
    StartEngineProbe();
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    DetectGraphicsEngines(&Window);
    if (curEngine != ENGINE_DIRECTX5 || EngineAvailabilityFlags != 0 || !EngineFindingsPending) std::_Exit(11);
    if (!FinishEngineDetection(true) || EngineFindingsPending) std::_Exit(12);
    const int Available = DirectX9Fails ? OPENGL_AVAILABLE : OPENGL_AVAILABLE | DIRECTX9_AVAILABLE;
    if (EngineAvailabilityFlags != Available) std::_Exit(13);
    if (OpenGLAdapterTexts[1].empty()) std::_Exit(14);
    const int Settled = DirectX9Fails ? ENGINE_OPENGL : ENGINE_DIRECTX5;
    if (Preferences.Engine != Settled || curEngine != ENGINE_DIRECTX5) std::_Exit(15);
    if (TakeSettledEngineChange() != (DirectX9Fails ? ENGINE_OPENGL : -1) || TakeSettledEngineChange() != -1)
        std::_Exit(16);
    if ((SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL) != 0) std::_Exit(17);
    if (MapsOpenGLDriver()) std::_Exit(18);
    std::_Exit(0);
}
}  // namespace

TEST(DetectGraphicsEngines, AProbeStartedBeforeTheVideoSystemRunsInAChildAndLeavesTheDriverOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool DirectX9Fails : {false, true}) {
        SCOPED_TRACE(DirectX9Fails);
        EXPECT_EXIT(ProbeInAChildAndExit(DirectX9Fails), ::testing::ExitedWithCode(0), "");
    }
}
