// The program's display goes away under it, as at a logout or when its window is killed: the client ends as "Exit
// Game" ends it, with the configuration written, exit code 0 and a word on the error stream. Each case runs an X
// server of its own, which the test may end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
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
// Far beyond what a start or an end takes: only a hang reaches it.
constexpr int LOST_DISPLAY_GUARD_SECONDS = 120;

// An X server on a display number it picks itself; ended with the object where the test has not ended it.
class TOwnXServer {
public:
    TOwnXServer() {
        int Number[2] = {-1, -1};
        if (pipe(Number) != 0) return;
        Server = fork();
        if (Server == 0) {
            close(Number[0]);
            const int Quiet = open("/dev/null", O_WRONLY);
            dup2(Quiet, STDERR_FILENO);
            const std::string Descriptor = std::to_string(Number[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", Descriptor.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Number[1]);
        // The server writes its display number once it takes connections.
        std::string Digits;
        char Byte = 0;
        pollfd Readable{Number[0], POLLIN, 0};
        while (poll(&Readable, 1, LOST_DISPLAY_GUARD_SECONDS * 1000) == 1 && read(Number[0], &Byte, 1) == 1 &&
               Byte != '\n')
            Digits += Byte;
        close(Number[0]);
        if (!Digits.empty()) Name = ":" + Digits;
    }
    ~TOwnXServer() { end(SIGKILL); }
    TOwnXServer(const TOwnXServer&) = delete;
    TOwnXServer& operator=(const TOwnXServer&) = delete;

    const std::string& name() const { return Name; }
    void end(int Signal) {
        if (Server <= 0) return;
        kill(Server, Signal);
        waitpid(Server, nullptr, 0);
        Server = -1;
    }

private:
    pid_t Server = -1;
    std::string Name;  // empty where the server did not start
};

std::string TextOf(const std::string& Path) {
    std::stringstream Text;
    Text << std::ifstream(Path).rdbuf();
    return Text.str();
}

bool RunOnTheDisplay(const std::string& Display, const std::string& Command) {
    return std::system(("DISPLAY=" + Display + " " + Command + " >/dev/null 2>&1").c_str()) == 0;
}
}  // namespace

TEST(TLostDisplay, TheClientEndsAsExitGameDoesWithItsConfigurationWrittenAndSaysWhy) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb and xdotool are not installed";
    const struct {
        const char* Name;
        const char* Engine;
        int ServerSignal;  // 0: the window is killed instead
    } Cases[] = {
        {"the server ended", "0", SIGTERM},
        {"the server killed", "2", SIGKILL},
        {"the window killed", "1", 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TOwnXServer Server;
        ASSERT_FALSE(Server.name().empty());
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
        const std::string ErrorStream = Folders.file("stderr.txt");
        const pid_t Child = fork();
        if (Child == 0) {
            const int Error = open(ErrorStream.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(Error, STDERR_FILENO);
            setenv("DISPLAY", Server.name().c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            execl(Program.c_str(), Program.c_str(), "engine", Case.Engine, static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(Child, 0);
        // The window is shown once the start is done.
        const std::string Guard = "timeout " + std::to_string(LOST_DISPLAY_GUARD_SECONDS) + " ";
        EXPECT_TRUE(RunOnTheDisplay(Server.name(), Guard + "xdotool search --sync --onlyvisible --name '^Olvek$'"));
        if (Case.ServerSignal != 0)
            Server.end(Case.ServerSignal);
        else
            EXPECT_TRUE(RunOnTheDisplay(Server.name(), "xdotool search --onlyvisible --name '^Olvek$' windowkill"));
        EXPECT_EQ(ExitCodeWithin(Child, std::chrono::seconds(LOST_DISPLAY_GUARD_SECONDS)), 0);
        EXPECT_TRUE(std::filesystem::exists(Folders.file("data/Olvek/Olvek.cfg")));
        EXPECT_NE(TextOf(ErrorStream).find("Olvek lost its display '" + Server.name() + "'"), std::string::npos)
            << TextOf(ErrorStream);
    }
}
