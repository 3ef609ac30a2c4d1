// The client on a Wayland compositor where the system refuses memfd_create for the whole process, as a container's
// seccomp profile does: run so by tests/app/memfd_refused inside tests/app/on-weston, which the engine probe's child
// process inherits too. Mesa's software OpenGL needs that call for every frame it shows on Wayland.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_drawing.h"
#include "graphics/engine_detection.h"
#include "graphics/surface.h"
#include "platform/error_box_window.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/compositor.h"
#include "tests/support/support.h"

namespace {
// How many pixels of the title's gold logo the compositor shows: none on a black or empty window.
int RefusedMemoryLogoPixels() {
    const TCompositorPicture Picture = CompositorPicture();
    int Count = 0;
    for (const std::uint32_t Pixel : Picture.Pixels)
        Count += (Pixel >> 16 & 0xFF) > 200 && (Pixel >> 8 & 0xFF) > 150 && (Pixel & 0xFF) < 120;
    return Count;
}

// Whether this process runs as a client of a nested compositor under the launcher's filter.
bool RefusedOnACompositor() { return OnNestedCompositor() && std::getenv("OLVEK_TEST_MEMFD_REFUSED") != nullptr; }
constexpr const char* REFUSED_MEMORY_SKIPPED =
    "not a client of a nested Wayland compositor with memfd_create refused (tests/app/on-weston, "
    "tests/app/memfd_refused)";
// The refusal the launcher names is the system's answer.
void ExpectTheRefusal() {
    ASSERT_LT(memfd_create("trial", MFD_CLOEXEC), 0) << "the launcher named a refusal the system does not make";
    ASSERT_EQ(errno, std::string(std::getenv("OLVEK_TEST_MEMFD_REFUSED")) == "EPERM" ? EPERM : ENOSYS);
}

struct TRefusedMemoryStart {
    const char* Name;
    const char* CommandLine;
    int Configured;     // the engine in the configuration; -1: none
    bool ProbeProgram;  // the engines probed by the probe program in a child process (else in this one)
    const char* Asked;  // the engine that gives way, by the name the player reads; null: none does
};
const TRefusedMemoryStart REFUSED_MEMORY_STARTS[] = {
    {"SoftwareEngineNamed", "engine 0", -1, false, nullptr},
    {"OpenGLNamed", "engine 1", -1, false, "OpenGL"},
    {"DirectX9Named", "engine 2", -1, false, "DirectX9"},
    {"DirectX9ConfiguredProbedHere", "", 2, false, "DirectX9"},
    {"OpenGLConfiguredProbedByTheProbeProgram", "", 1, true, "OpenGL"},
};

void PrintTo(const TRefusedMemoryStart& Start, std::ostream* Out) { *Out << Start.Name; }

class TSharedMemoryRefused : public TDemoSession, public ::testing::WithParamInterface<TRefusedMemoryStart> {
protected:
    void SetUp() override {
        if (!RefusedOnACompositor()) GTEST_SKIP() << REFUSED_MEMORY_SKIPPED;
        ASSERT_NO_FATAL_FAILURE(ExpectTheRefusal());
        // As in the other runs on a compositor: Mesa's EGL stays loaded, or what it holds counts as leaked.
        for (const char* Library :
             {"libwayland-client.so.0", "libwayland-egl.so.1", "libwayland-cursor.so.0", "libxkbcommon.so.0",
              "libdecor-0.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(Library, RTLD_LAZY | RTLD_NODELETE);
    }
    void TearDown() override {
        TDemoSession::TearDown();
        EngineProbeCommand.clear();
        if (!UserFolder.empty()) std::filesystem::remove_all(UserFolder);
    }

    std::string UserFolder;
};

// Whichever engine is named or chosen, none crashes: the software engine shows the title on the compositor through
// shared memory of a file in the runtime folder, without a word about it; an engine that draws through OpenGL, which
// Mesa's software rasteriser cannot show here, gives way to it with the reason on the error stream and the fall-back
// in the window's title.
TEST_P(TSharedMemoryRefused, NoEngineCrashesAndTheSoftwareEngineShowsTheTitle) {
    const TRefusedMemoryStart& Start = GetParam();
    if (Start.ProbeProgram) EngineProbeCommand = {std::string(OLVEK_BUILD_DIR) + "/app/olvek-engine-probe"};
    std::string CommandLine = Start.CommandLine;
    if (Start.Configured >= 0) {
        // Beside the driver's private folders, which it makes anew under the test's name.
        UserFolder = std::string(OLVEK_BUILD_DIR) + "/test-scratch/" + Start.Name + "-user." + std::to_string(getpid());
        std::filesystem::create_directories(UserFolder);
        std::ofstream(UserFolder + "/Olvek.cfg") << "Engine = " << Start.Configured << "\r\n";
        CommandLine = "path " + UserFolder;
    }
    testing::internal::CaptureStderr();
    startServerAndClient({}, CommandLine);
    const std::string Said = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure()) << Said;
    ASSERT_EQ(std::string(SDL_GetCurrentVideoDriver()), "wayland");
    EXPECT_EQ(curEngine, 0) << Said;
    EXPECT_EQ(Said.find("gives no shared memory"), std::string::npos) << Said;
    const std::string Title = SDL_GetWindowTitle(Driver->window());
    if (Start.Asked == nullptr) {
        EXPECT_EQ(Said.find("could not be started"), std::string::npos) << Said;
    } else {
        const std::string Reason =
            std::string("memfd_create, which the system refuses (") +
            (std::string(std::getenv("OLVEK_TEST_MEMFD_REFUSED")) == "EPERM" ? "Operation not permitted"
                                                                             : "Function not implemented");
        EXPECT_NE(Said.find(Reason), std::string::npos) << Said;
        const std::string FallBack =
            std::string("The ") + Start.Asked + " engine could not be started, DirectX5 is used instead.";
        EXPECT_NE(Said.find(FallBack), std::string::npos) << Said;
        EXPECT_EQ(Title, "Olvek - " + FallBack);
    }
    EXPECT_TRUE(Driver->waitUntil([] { return RefusedMemoryLogoPixels() > 100; }, PASS_LIMIT))
        << "the compositor shows no title";
    // A switch to OpenGL in play gives way as well, on the window whose frames go through shared memory.
    testing::internal::CaptureStderr();
    SwitchGraphicsEngine(ENGINE_OPENGL);
    ASSERT_TRUE(Driver->runPasses(5));
    const std::string SaidAtTheSwitch = testing::internal::GetCapturedStderr();
    EXPECT_EQ(curEngine, 0);
    EXPECT_NE(SaidAtTheSwitch.find("The OpenGL engine could not be started, DirectX5 is used instead."),
              std::string::npos)
        << SaidAtTheSwitch;
    EXPECT_TRUE(Driver->waitUntil([] { return RefusedMemoryLogoPixels() > 100; }, PASS_LIMIT))
        << "the compositor shows no title after the switch";
}
INSTANTIATE_TEST_SUITE_P(Starts, TSharedMemoryRefused, ::testing::ValuesIn(REFUSED_MEMORY_STARTS),
                         [](const ::testing::TestParamInfo<TRefusedMemoryStart>& Info) {
                             return std::string(Info.param.Name);
                         });
}  // namespace

namespace {
// How many pixels of Colour the compositor shows.
int RefusedMemoryPixelsOf(std::uint32_t Colour) {
    const TCompositorPicture Picture = CompositorPicture();
    int Count = 0;
    for (const std::uint32_t Pixel : Picture.Pixels) Count += Pixel == Colour;
    return Count;
}

// Waits until Condition holds, or a bound far above a start's length passes.
bool RefusedMemoryWaitFor(const std::function<bool()>& Condition) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A fatal error's box, in the box program's own window where no zenity shows SDL's (an SDL renderer there would crash
// in Mesa as the engines would), shows on the compositor, and Return closes it: the program ends with its error code,
// the box no casualty of the refusal.
TEST(TSharedMemoryRefusedBox, AFatalErrorsBoxShowsAndReturnClosesIt) {
    if (!RefusedOnACompositor()) GTEST_SKIP() << REFUSED_MEMORY_SKIPPED;
    ASSERT_NO_FATAL_FAILURE(ExpectTheRefusal());
    if (std::system("command -v zenity >/dev/null 2>&1") == 0) GTEST_SKIP() << "zenity shows SDL's own box here";
    TTemporaryFolder Folder;
    const std::string Errors = Folder.file("errors.txt"), Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const int Before = RefusedMemoryPixelsOf(ERROR_BOX_BACKGROUND);
    // A user folder that does not exist stops the program with a box naming it.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        const int Stream = open(Errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Stream, STDERR_FILENO);
        execl(Program.c_str(), Program.c_str(), "path", "/nonexistent/olvek-user", static_cast<char*>(nullptr));
        _exit(127);
    }
    int Status = 0;
    bool Over = false;
    const auto Ended = [&] {
        if (!Over) Over = waitpid(Child, &Status, WNOHANG) == Child;
        return Over;
    };
    const auto Said = [&] {
        std::ifstream File(Errors);
        return std::string(std::istreambuf_iterator<char>(File), {});
    };
    bool Shown = false;
    RefusedMemoryWaitFor([&] {
        Shown = RefusedMemoryPixelsOf(ERROR_BOX_BACKGROUND) > Before + 240 * 60;
        return Shown || Ended();
    });
    // Return until the box takes it: the compositor may give it the keyboard a moment after showing it.
    const bool Done = Shown && RefusedMemoryWaitFor([&] {
                          if (Ended()) return true;
                          OnCompositorDisplay("mousemove 0 0 key Return");
                          return Ended();
                      });
    if (!Over) {
        kill(Child, SIGKILL);
        waitpid(Child, &Status, 0);
    }
    ASSERT_TRUE(Done) << (Shown ? "the program did not end after Return: " : "no box on the compositor: ") << Said();
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 1) << Said();
    // Under the leak checker the box program ends with its status (Mesa's EGL leaves memory behind when SDL unloads
    // it), and the client then says that it was not shown: a crash is what counts here.
    EXPECT_EQ(Said().find("ended by signal"), std::string::npos) << Said();
    EXPECT_NE(Said().find("/nonexistent/olvek-user"), std::string::npos) << Said();
}
}  // namespace
