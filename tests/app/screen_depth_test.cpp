// The program started on a screen of few colours, which its CTests give it through an X server of that depth.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"

namespace {
// Far beyond what a start takes: only a hang reaches it.
constexpr auto SCREEN_DEPTH_HANG_GUARD = std::chrono::seconds(30);

// The depth of the X server's screen, as the CTest that made it says; 0 where no such CTest runs this.
int ScreenDepthOfTheRun() {
    const char* Depth = std::getenv("OLVEK_TEST_SCREEN_DEPTH");
    return Depth != nullptr ? std::atoi(Depth) : 0;
}

std::string WholeFile(const std::string& Path) {
    std::stringstream Text;
    Text << std::ifstream(Path).rdbuf();
    return Text.str();
}

// The client started on Engine in the new user folder the folders (whose environment the child inherits) made, with
// ExitAfterFirstFrame ending after its first frame without saving anything; its error stream goes to Errors.
pid_t StartedOnEngine(const TPrivateFolders&, const char* Engine, const std::string& Errors,
                      bool ExitAfterFirstFrame = true) {
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Child = fork();
    if (Child == 0) {
        if (ExitAfterFirstFrame) setenv("OLVEK_EXIT_AFTER_FIRST_FRAME", "1", 1);
        dup2(open(Errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        execl(Program.c_str(), Program.c_str(), "engine", Engine, static_cast<char*>(nullptr));
        _exit(127);
    }
    return Child;
}

// Whether Errors holds Text within the guard; the program then stands under its box, or has ended.
bool ToldWithinGuard(const std::string& Errors, const std::string& Text) {
    const auto Deadline = std::chrono::steady_clock::now() + SCREEN_DEPTH_HANG_GUARD;
    while (WholeFile(Errors).find(Text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
}  // namespace

// On 15 bits per pixel only OpenGL draws: engines 0 and 2 give way to it, say so on the error stream as in the caption,
// the title shows, and the engine that ran is saved. On 8 bits none draws, and the box says the screen's depth and
// the one the desktop must offer, not a video mode the player cannot choose; what goes to the error stream before it
// fits a program already on X.
TEST(TScreenDepth, AnEngineThatCannotDrawOnTheScreenGivesWayOrTheBoxNamesTheDepth) {
    const int Depth = ScreenDepthOfTheRun();
    if (Depth == 0) GTEST_SKIP() << "runs in the CTests that give it a screen of 15 or 8 bits per pixel";
    const struct {
        const char* Engine;
        const char* GivesWay;  // on 15 bits; empty where the engine draws
    } Engines[] = {
        {"0", "The DirectX5 engine could not be started, OpenGL is used instead."},
        {"1", ""},
        {"2", "The DirectX9 engine could not be started, OpenGL is used instead."},
    };
    for (const auto& Row : Engines) {
        SCOPED_TRACE(std::string("engine ") + Row.Engine);
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        const std::string Errors = Folders.file("errors.txt");
        const bool GivesWay = Depth >= 15 && *Row.GivesWay != 0;
        const pid_t Client = StartedOnEngine(Folders, Row.Engine, Errors, !GivesWay);
        if (GivesWay) {
            // Told as it gives way, then ended as "Exit" would: the engine that runs is the one saved.
            EXPECT_TRUE(ToldWithinGuard(Errors, Row.GivesWay)) << WholeFile(Errors);
            kill(Client, SIGTERM);
            EXPECT_EQ(ExitCodeWithin(Client, SCREEN_DEPTH_HANG_GUARD), 0) << WholeFile(Errors);
            EXPECT_THAT(WholeFile(Folders.file("data/Olvek/Olvek.cfg")), ::testing::HasSubstr("\nEngine = 1\r\n"));
            continue;
        }
        if (Depth >= 15) {
            EXPECT_EQ(ExitCodeWithin(Client, SCREEN_DEPTH_HANG_GUARD), 0) << WholeFile(Errors);
            continue;
        }
        EXPECT_TRUE(ToldWithinGuard(Errors, "(Error Code 9)")) << WholeFile(Errors);
        // The box waits for the player; a signal ends it.
        kill(Client, SIGTERM);
        ExitCodeWithin(Client, SCREEN_DEPTH_HANG_GUARD);
        const std::string Told = WholeFile(Errors);
        EXPECT_THAT(Told, ::testing::HasSubstr("colour depth of 8 bit"));
        EXPECT_THAT(Told, ::testing::HasSubstr("desktop to a colour depth of 24 bit"));
        EXPECT_THAT(Told, ::testing::Not(::testing::HasSubstr("another video graphics mode")));
        // Advice for another display system, or to install what does not help a screen of too few colours, misleads.
        EXPECT_THAT(Told, ::testing::Not(::testing::HasSubstr("SDL_VIDEODRIVER=x11")));
        EXPECT_THAT(Told, ::testing::Not(::testing::HasSubstr("Install OpenGL")));
    }
}
