// The programs started as a user starts them, with an environment of the test's own: where no display can be
// reached, and with --help and --version.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "net/error_report.h"
#include "tests/support/startup/compositor.h"
#include "tests/support/support.h"

namespace {
// Far beyond what any of these runs takes: only a hang reaches it.
constexpr int PROGRAM_WORDS_HANG_GUARD_MILLISECONDS = 60000;

struct TProgramOutcome {
    int ExitCode = -1;  // -1: still running at the hang guard, and killed
    std::string Output;
    std::string Errors;
};

std::string ReadWhole(const std::string& Path) {
    std::stringstream Text;
    Text << std::ifstream(Path).rdbuf();
    return Text.str();
}

// Runs Program with Arguments and exactly Environment in Folder, its streams into files there.
TProgramOutcome RunWithEnvironment(const std::string& Program, const std::vector<std::string>& Arguments,
                                   const std::vector<std::string>& Environment, const TTemporaryFolder& Folder) {
    const std::string OutputPath = Folder.file("stdout.txt"), ErrorPath = Folder.file("stderr.txt");
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& Argument : Arguments) Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    for (const std::string& Entry : Environment) Envp.push_back(const_cast<char*>(Entry.c_str()));
    Envp.push_back(nullptr);
    const pid_t Child = fork();
    if (Child == 0) {
        if (chdir(Folder.path().c_str()) != 0) _exit(126);
        dup2(open(OutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(open(ErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        execve(Program.c_str(), Argv.data(), Envp.data());
        _exit(127);
    }
    TProgramOutcome Outcome;
    Outcome.ExitCode = ExitCodeWithin(Child, std::chrono::milliseconds(PROGRAM_WORDS_HANG_GUARD_MILLISECONDS));
    Outcome.Output = ReadWhole(OutputPath);
    Outcome.Errors = ReadWhole(ErrorPath);
    return Outcome;
}

std::string ClientProgram() { return std::string(OLVEK_BUILD_DIR) + "/app/olvek"; }

// A display number that no X server serves while the object lives: one without a socket file in /tmp/.X11-unix whose
// abstract socket is bound here and not listened on, so that a connection there is refused and no X server of this
// machine's network (a container's or a chroot's with a /tmp of its own among them) takes the number meanwhile. A
// fixed number could be another program's display. name() is ":N", empty where none of the numbers could be had.
class TUnservedXDisplay {
public:
    TUnservedXDisplay() : Held(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        for (int Number = 700; Number < 800 && Held >= 0 && Name.empty(); ++Number) {
            const std::string Path = "/tmp/.X11-unix/X" + std::to_string(Number);
            std::error_code Failure;
            if (std::filesystem::symlink_status(Path, Failure).type() != std::filesystem::file_type::not_found)
                continue;
            sockaddr_un Address{};
            Address.sun_family = AF_UNIX;
            std::memcpy(Address.sun_path + 1, Path.c_str(), Path.size());
            const auto Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Path.size());
            if (bind(Held, reinterpret_cast<sockaddr*>(&Address), Length) == 0) Name = ":" + std::to_string(Number);
        }
    }
    ~TUnservedXDisplay() {
        if (Held >= 0) close(Held);
    }
    TUnservedXDisplay(const TUnservedXDisplay&) = delete;
    TUnservedXDisplay& operator=(const TUnservedXDisplay&) = delete;
    const std::string& name() const { return Name; }

private:
    int Held;
    std::string Name;
};

// What a login over ssh or on a text console brings: no display of any kind, no video driver named.
std::vector<std::string> WithoutDisplay(const TTemporaryFolder& Folder) {
    return {"HOME=" + Folder.path(), "PATH=/usr/bin:/bin", "XDG_DATA_HOME=" + Folder.path(),
            "XDG_CACHE_HOME=" + Folder.path()};
}
}  // namespace

TEST(TProgramWords, WithoutADisplayTheClientSaysWhatItTriedAndStops) {
    TTemporaryFolder Folder;
    const TProgramOutcome Outcome = RunWithEnvironment(ClientProgram(), {}, WithoutDisplay(Folder), Folder);
    EXPECT_EQ(Outcome.ExitCode, 1) << Outcome.Errors;
    EXPECT_THAT(Outcome.Errors, ::testing::HasSubstr("No display found. Tried the X server (DISPLAY is not set), a "
                                                     "Wayland compositor (WAYLAND_DISPLAY is not set)"));
    EXPECT_THAT(Outcome.Errors, ::testing::HasSubstr("Cannot open X Server display. (Error Code 30)"));
}

// A display the client cannot use, told for what it is, with error code 30 and a failed exit: a video driver named in
// SDL_VIDEODRIVER that cannot start names itself and the reason; an X server that is not there is no display found;
// one that refuses the client (no cookie, a wrong cookie) says that it refused, with its own reason. The X servers'
// cases need one, as under on-xvfb, whose server lets in only those with its cookie.
TEST(TProgramWords, AVideoDriverOrDisplayThatCannotStartIsToldWithItsReason) {
    TTemporaryFolder Folder;
    const TUnservedXDisplay Unserved;
    ASSERT_FALSE(Unserved.name().empty()) << "no X display number from 700 to 799 could be held";
    struct TDisplayCase {
        std::vector<std::string> Environment;
        std::string Expected;
    };
    std::vector<TDisplayCase> Cases = {
        {{"SDL_VIDEODRIVER=wayland"}, "video driver named in SDL_VIDEODRIVER, \"wayland\", cannot start: "},
        {{"SDL_VIDEODRIVER=xll"}, "video driver named in SDL_VIDEODRIVER, \"xll\", cannot start: "},
        {{"DISPLAY=" + Unserved.name()}, "No display found. Tried the X server at DISPLAY=" + Unserved.name() + ", "},
    };
    if (const char* Display = std::getenv("DISPLAY")) {
        const std::string Refused = std::string("X server at DISPLAY=") + Display + " refused the connection: ";
        const std::string NoCookie = "XAUTHORITY=" + Folder.file("none");
        const std::string WrongCookie = "XAUTHORITY=" + Folder.file("wrong");
        const std::string Made = "xauth -f '" + Folder.file("wrong") + "' add '" + Display +
                                 "' MIT-MAGIC-COOKIE-1 00112233445566778899aabbccddeeff 2>/dev/null";
        ASSERT_EQ(std::system(Made.c_str()), 0);
        Cases.push_back({{std::string("DISPLAY=") + Display, NoCookie}, "The " + Refused + "Authorization required"});
        Cases.push_back({{std::string("DISPLAY=") + Display, WrongCookie}, "The " + Refused + "Invalid MIT-MAGIC"});
        Cases.push_back({{std::string("DISPLAY=") + Display, NoCookie, "SDL_VIDEODRIVER=x11"},
                         "\"x11\", cannot start: the " + Refused + "Authorization required"});
    }
    for (const TDisplayCase& Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.Environment));
        std::vector<std::string> Environment = WithoutDisplay(Folder);
        Environment.insert(Environment.end(), Case.Environment.begin(), Case.Environment.end());
        const TProgramOutcome Outcome = RunWithEnvironment(ClientProgram(), {}, Environment, Folder);
        EXPECT_EQ(Outcome.ExitCode, 1) << Outcome.Errors;
        EXPECT_THAT(Outcome.Errors, ::testing::HasSubstr(Case.Expected));
        EXPECT_THAT(Outcome.Errors, ::testing::HasSubstr("(Error Code 30)"));
    }
}

// A Wayland compositor, and no EGL to show a frame on it: the library missing (libegl1), or there but with no driver
// (libegl-mesa0). Every engine ends through the fatal error with its code, saying why and what to install, on the
// error stream; the error box cannot show either (no zenity on the path, and its own window needs EGL on Wayland),
// which the stream says too. Runs as a client of a compositor: tests/app/on-weston.
TEST(TProgramWords, WithoutEGLOnWaylandTheStartSaysWhatToInstall) {
    if (!OnNestedCompositor()) GTEST_SKIP() << "not a client of a nested Wayland compositor (tests/app/on-weston)";
    const std::string Compositor = std::getenv("WAYLAND_DISPLAY");
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(Runtime, nullptr);
    const struct {
        const char* Missing;
        const char* Environment;
        const char* Reason;
    } Causes[] = {
        {"the EGL library", "LD_PRELOAD=" OLVEK_OPENGL_ABSENT_LIBRARY, "(Could not load EGL library)"},
        {"EGL's driver", "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent", "(Could not get EGL display)"},
    };
    for (const auto& Cause : Causes)
        for (const char* Engine : {"0", "1", "2"}) {
            SCOPED_TRACE(std::string(Cause.Missing) + " missing, engine " + Engine);
            TTemporaryFolder Folder;
            std::vector<std::string> Environment = WithoutDisplay(Folder);
            // A zenity on the path would show SDL's own box and wait for the player.
            for (std::string& Entry : Environment)
                if (Entry.rfind("PATH=", 0) == 0) Entry = "PATH=" + Folder.path();
            Environment.push_back("WAYLAND_DISPLAY=" + Compositor);
            Environment.push_back(std::string("XDG_RUNTIME_DIR=") + Runtime);
            Environment.push_back(Cause.Environment);
            const TProgramOutcome Outcome =
                RunWithEnvironment(ClientProgram(), {"engine", Engine, "path", Folder.path()}, Environment, Folder);
            EXPECT_EQ(Outcome.ExitCode, 1) << Outcome.Errors;
            for (const std::string& Said :
                 {std::string("Olvek Error\nCannot show a window: the video driver \"wayland\" shows every frame "
                              "through OpenGL, which comes through EGL, and EGL cannot start ") +
                      Cause.Reason + ". (Error Code 8)",
                  std::string("Please install EGL with its Mesa driver (on Debian: libegl1, libegl-mesa0 and "
                              "libgl1-mesa-dri)"),
                  std::string("without being shown; the text above says why the client stopped.")})
                EXPECT_THAT(Outcome.Errors, ::testing::HasSubstr(Said));
        }
}

// As Linux programs do, and so also where no window could be made: the words and the version, and nothing started.
TEST(TProgramWords, HelpAndVersionAnswerWithoutAWindow) {
    const std::string Version = "Olvek " + GetClientVersionText() + "\n";
    struct {
        std::vector<std::string> Arguments;
        std::vector<std::string> Expected;
    } Cases[] = {
        {{"--help"}, {Version, "usage: olvek", "engine N", "gamemaster", "path FOLDER", "--version"}},
        {{"engine", "1", "--HELP"}, {"usage: olvek"}},
        {{"--version"}, {Version}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.back());
        TTemporaryFolder Folder;
        const TProgramOutcome Outcome =
            RunWithEnvironment(ClientProgram(), Case.Arguments, WithoutDisplay(Folder), Folder);
        EXPECT_EQ(Outcome.ExitCode, 0) << Outcome.Errors;
        EXPECT_EQ(Outcome.Errors, "");
        for (const std::string& Text : Case.Expected) EXPECT_THAT(Outcome.Output, ::testing::HasSubstr(Text));
    }
}

TEST(TProgramWords, TheTestServersHelpIsItsUsage) {
    TTemporaryFolder Folder;
    const TProgramOutcome Outcome =
        RunWithEnvironment(std::string(OLVEK_BUILD_DIR) + "/tools/testserver/olvek-testserver", {"--help"},
                           WithoutDisplay(Folder), Folder);
    EXPECT_EQ(Outcome.ExitCode, 0);
    EXPECT_EQ(Outcome.Errors, "");
    EXPECT_THAT(Outcome.Output, ::testing::StartsWith("usage: olvek-testserver [--port N]"));
}
