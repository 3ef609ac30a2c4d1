#include "graphics/engine_detection.h"

#include "app/shared/preferences.h"
#include "graphics/gl/gl_binding.h"
#include "graphics/window.h"
#include "tests/support/support.h"

// The Direct3D-9-like engine is not usable in this build; OpenGL is, through Mesa.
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
    CommandLineEngine = -1;
    curEngine = Preferences.Engine = ENGINE_DIRECTX5;
    MainWindowHandle = nullptr;
    EngineAvailabilityFlags = 0;
    for (auto& Text : OpenGLAdapterTexts) Text.clear();
    CloseMainWindow();
}
