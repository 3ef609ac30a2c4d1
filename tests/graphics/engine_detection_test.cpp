#include "graphics/engine_detection.h"

#include "app/shared/preferences.h"
#include "tests/support/support.h"

// Neither the OpenGL nor the Direct3D-9-like engine is usable in this build, so detection can only keep
// the software engine or take a command-line choice untested.
TEST(DetectGraphicsEngines, CommandLineWinsElseUsableConfiguredEngineElseSoftware) {
    struct {
        int CommandLine, Configured, Expected;
    } Cases[] = {
        {1, 0, 1},   // untested
        {2, 1, 2},   // untested
        {5, 1, 0},   // counts as absent; OpenGL not usable
        {-1, 2, 0},  // no Direct3D 9 and no OpenGL
        {-1, 5, 0},  // not settled
        {-1, 0, 0},
    };
    int Window = 0;
    TWindowHandle Handle = reinterpret_cast<TWindowHandle>(&Window);
    for (auto& Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.CommandLine) + " " + ::testing::PrintToString(Case.Configured));
        CommandLineEngine = Case.CommandLine;
        Preferences.Engine = Case.Configured;
        DetectGraphicsEngines(&Handle);
        EXPECT_EQ(curEngine, Case.Expected);
        EXPECT_EQ(Preferences.Engine, Case.Expected);
        EXPECT_EQ(MainWindowHandle, Handle);
        EXPECT_EQ(EngineAvailabilityFlags, 0);
    }
    CommandLineEngine = -1;
    curEngine = Preferences.Engine = ENGINE_DIRECTX5;
    MainWindowHandle = nullptr;
}
