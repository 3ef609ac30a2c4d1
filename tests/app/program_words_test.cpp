// The programs started as a user starts them, with an environment of the test's own: where no display can be
// reached, and with --help and --version.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "net/error_report.h"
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
// cases need one, as under xvfb-run, whose server lets in only those with its cookie.
TEST(TProgramWords, AVideoDriverOrDisplayThatCannotStartIsToldWithItsReason) {
    TTemporaryFolder Folder;
    struct TDisplayCase {
        std::vector<std::string> Environment;
        std::string Expected;
    };
    std::vector<TDisplayCase> Cases = {
        {{"SDL_VIDEODRIVER=wayland"}, "video driver named in SDL_VIDEODRIVER, \"wayland\", cannot start: "},
        {{"SDL_VIDEODRIVER=xll"}, "video driver named in SDL_VIDEODRIVER, \"xll\", cannot start: "},
        {{"DISPLAY=:97"}, "No display found. Tried the X server at DISPLAY=:97, "},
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
