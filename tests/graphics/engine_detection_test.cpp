#include "graphics/engine_detection.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/dx9/surface_dx9.h"
#include "graphics/gl/gl_binding.h"
#include "graphics/window.h"
#include "platform/termination_signals.h"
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
// collected afterwards (waited for, or polled for once the child is let go), arrive whole and settle the engine by
// the same rules (a failed DirectX9 test moves the configured choice to OpenGL), and this process never loads the
// OpenGL driver while the engine stays the software one. Exit codes name the fault.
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
    // Left waiting until the start is done, the child has found nothing yet; once let go it answers in its time.
    if (FinishEngineDetection(false)) std::_Exit(19);
    if (DirectX9Fails) {
        ReleaseEngineProbe();
        for (int Waited = 0; !FinishEngineDetection(false); Waited += 10) {
            if (Waited > 20000) std::_Exit(12);
            SDL_Delay(10);
        }
    } else if (!FinishEngineDetection(true)) {
        std::_Exit(12);
    }
    if (EngineFindingsPending) std::_Exit(12);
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

namespace {
// A pipe end moved to a number of its own above the ones the probe program takes.
int Above(int File) {
    const int Moved = fcntl(File, F_DUPFD, 10);
    close(File);
    return Moved;
}

// The probe program's work on its two files (3 its findings, 4 its go-ahead): with the go-ahead it writes its
// findings; when the go-ahead's end closes without it (its client ended first) it tries no engine and writes
// nothing. Exit codes name the fault.
[[noreturn]] void RunProbeAndExit(bool GoAhead) {
    int Findings[2], Gate[2];
    if (pipe(Findings) != 0 || pipe(Gate) != 0) std::_Exit(20);
    const int FindingsRead = Above(Findings[0]), FindingsWrite = Above(Findings[1]);
    const int GateRead = Above(Gate[0]), GateWrite = Above(Gate[1]);
    if (dup2(FindingsWrite, 3) != 3 || dup2(GateRead, 4) != 4) std::_Exit(21);
    close(FindingsWrite);
    close(GateRead);
    if (GoAhead && write(GateWrite, "", 1) != 1) std::_Exit(22);
    close(GateWrite);
    const int Status = RunEngineProbe();
    char Byte = 0;
    const ssize_t Read = read(FindingsRead, &Byte, 1);
    if (Status != (GoAhead ? 0 : 1)) std::_Exit(23);
    if (Read != (GoAhead ? 1 : 0)) std::_Exit(24);
    // Trying an engine starts the video system.
    if ((SDL_WasInit(SDL_INIT_VIDEO) != 0) != GoAhead) std::_Exit(25);
    std::_Exit(0);
}
}  // namespace

TEST(DetectGraphicsEngines, TheProbeProgramBeginsOnlyOnItsClientsGoAhead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool GoAhead : {true, false}) {
        SCOPED_TRACE(GoAhead);
        EXPECT_EXIT(RunProbeAndExit(GoAhead), ::testing::ExitedWithCode(0), "");
    }
}

namespace {
// A probe program that ends before its go-ahead (a library missing, say) has closed its end of the go-ahead's pipe:
// giving the go-ahead then must not end the client. Exit codes name the fault; a death by the broken pipe fails too.
[[noreturn]] void GoAheadToAnEndedProbeAndExit() {
    CommandLineEngine = -1;
    EngineProbeCommand = {"/bin/true"};
    StartEngineProbe();
    siginfo_t Ended{};
    // Waits for the child to end without collecting it.
    if (waitid(P_ALL, 0, &Ended, WEXITED | WNOWAIT) != 0) std::_Exit(30);
    ReleaseEngineProbe();
    std::_Exit(0);
}
}  // namespace

TEST(DetectGraphicsEngines, AGoAheadToAProbeThatEndedEndsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(GoAheadToAnEndedProbeAndExit(), ::testing::ExitedWithCode(0), "");
}

namespace {
// The probe programs that give no findings, and what detection makes of each.
struct TSilentProbe {
    const char* Name;
    std::vector<std::string> Command;
    int Available;  // the flags detection settles: probed here again, or nothing usable
};

// A probe that ends, hangs (its time here a fraction of a second) or crashes without findings, with no engine
// configured: the one that ended is probed for here, the other two leave the hardware engines not usable and no
// child behind. Exit codes name the fault.
[[noreturn]] void DetectWithSilentProbeAndExit(const TSilentProbe& Probe) {
    CommandLineEngine = -1;
    Preferences.Engine = -1;
    EngineAvailabilityFlags = 0;
    EngineProbeCommand = Probe.Command;
    EngineProbeTimeLimit = 300;
    D3D9Machine.Library = false;
    LoadDirect3D9();
    StartEngineProbe();
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    DetectGraphicsEngines(&Window);
    if (EngineAvailabilityFlags != Probe.Available) std::_Exit(40);
    const int Settled = Probe.Available == 0 ? ENGINE_DIRECTX5 : ENGINE_OPENGL;
    if (curEngine != Settled || Preferences.Engine != Settled) std::_Exit(41);
    siginfo_t Left{};
    if (waitid(P_ALL, 0, &Left, WEXITED | WNOHANG) == 0) std::_Exit(42);
    std::_Exit(0);
}

// Asked to end while the probe, which never answers, is waited for: the wait ends without waiting out the probe's
// time, the probe is killed, nothing is settled from it and the request is left for the main loop.
[[noreturn]] void TerminateWhileProbingAndExit() {
    TTerminationSignals Signals;
    CommandLineEngine = -1;
    Preferences.Engine = -1;
    EngineAvailabilityFlags = 0;
    EngineProbeCommand = {"/bin/sleep", "600"};
    EngineProbeTimeLimit = 24 * 60 * 60 * 1000;
    StartEngineProbe();
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    if (kill(getpid(), SIGTERM) != 0) std::_Exit(50);
    DetectGraphicsEngines(&Window);
    if (curEngine != ENGINE_DIRECTX5 || Preferences.Engine != -1 || EngineAvailabilityFlags != 0) std::_Exit(51);
    siginfo_t Left{};
    if (waitid(P_ALL, 0, &Left, WEXITED | WNOHANG) == 0) std::_Exit(52);
    if (!TerminationRequested()) std::_Exit(53);
    std::_Exit(0);
}
}  // namespace

TEST(DetectGraphicsEngines, AProbeWithoutFindingsIsProbedHereUnlessItHungOrCrashed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const TSilentProbe Probes[] = {
        {"ended", {"/bin/true"}, OPENGL_AVAILABLE},
        {"hung", {"/bin/sleep", "600"}, 0},
        {"crashed", {"/bin/sh", "-c", "kill -SEGV $$"}, 0},
    };
    for (const TSilentProbe& Probe : Probes) {
        SCOPED_TRACE(Probe.Name);
        EXPECT_EXIT(DetectWithSilentProbeAndExit(Probe), ::testing::ExitedWithCode(0), "");
    }
}

namespace {
// The configured software engine runs while a probe that ends without findings is collected: the engines are not
// probed here then, where the probe's tests would take the running engine's surface down, and count as not found.
// Exit codes name the fault.
[[noreturn]] void CollectSilentProbeBesideARunningEngineAndExit() {
    CommandLineEngine = -1;
    Preferences.Engine = ENGINE_DIRECTX5;
    EngineAvailabilityFlags = 0;
    EngineProbeCommand = {"/bin/true"};
    StartEngineProbe();
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    DetectGraphicsEngines(&Window);
    if (!EngineFindingsPending) std::_Exit(60);
    CSurface* Running = GetCurrentSurface();
    ReleaseEngineProbe();
    if (!FinishEngineDetection(true)) std::_Exit(61);
    if (GetCurrentSurface() != Running || curEngine != ENGINE_DIRECTX5) std::_Exit(62);
    if (EngineAvailabilityFlags != 0 || Preferences.Engine != ENGINE_DIRECTX5) std::_Exit(63);
    std::_Exit(0);
}
}  // namespace

TEST(DetectGraphicsEngines, AProbeWithoutFindingsBesideARunningEngineLeavesItsSurface) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CollectSilentProbeBesideARunningEngineAndExit(), ::testing::ExitedWithCode(0), "");
}

TEST(DetectGraphicsEngines, ATerminationSignalEndsTheWaitForTheProbe) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(TerminateWhileProbingAndExit(), ::testing::ExitedWithCode(0), "");
}
