/*
 * Forks and executes the server binary, learns its three ports from the lines it prints to a pipe,
 * and collects its error stream in a log file. The constructor returns only after the ports have
 * been read, and otherwise cleans up and throws. The log file is the channel for later checks: the
 * child writes it while the parent rereads it. The destructor ends and reaps the child before
 * removing that file.
 */
#include "tests/support/test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace {
// A bound for a server that never announces its ports; on a machine busy with builds the start took over 10 s.
constexpr int START_WAIT_MS = 60000;

std::string ServerPath() { return std::string(OLVEK_BUILD_DIR) + "/tools/testserver/olvek-testserver"; }

std::string NewLogPath() {
    static std::atomic<int> Counter{0};
    // The process id keeps test programs running side by side apart, and the counter keeps servers
    // within one program apart.
    return std::string(OLVEK_BUILD_DIR) + "/test-scratch/testserver." + std::to_string(getpid()) + "." +
           std::to_string(Counter++) + ".log";
}

// Reads the server's announcement lines until all three ports are known.
bool ReadPorts(int Descriptor, std::uint16_t& LoginPort, std::uint16_t& GamePort, std::uint16_t& StorePort) {
    // Gathers all output so far, since one read may end in the middle of a line.
    std::string Text;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_WAIT_MS);
    while (std::chrono::steady_clock::now() < Deadline) {
        pollfd Entry{Descriptor, POLLIN, 0};
        // The short timeout brings the loop back to its deadline check even when the server stays
        // silent.
        if (::poll(&Entry, 1, 100) <= 0) continue;
        char Buffer[256];
        const ssize_t Read = ::read(Descriptor, Buffer, sizeof(Buffer));
        // End of file means no writer is left, so a server that exits early fails at once instead
        // of after the full wait.
        if (Read <= 0) return false;
        Text.append(Buffer, static_cast<std::size_t>(Read));
        unsigned Login = 0, Game = 0, Store = 0;
        // The newline must have arrived too: sscanf would accept "store port 80" when "8080" has
        // been only half read.
        if (std::sscanf(Text.c_str(), "login port %u\ngame port %u\nstore port %u\n", &Login, &Game, &Store) == 3 &&
            Text.find('\n', Text.find("store port")) != std::string::npos) {
            LoginPort = static_cast<std::uint16_t>(Login);
            GamePort = static_cast<std::uint16_t>(Game);
            StorePort = static_cast<std::uint16_t>(Store);
            return true;
        }
    }
    return false;
}
}  // namespace

TTestServer::TTestServer(const std::vector<std::string>& Options) : LogPath(NewLogPath()) {
    std::vector<std::string> Arguments = {ServerPath(), "--port", "0", "--game-port", "0", "--store-port", "0"};
    Arguments.insert(Arguments.end(), Options.begin(), Options.end());
    std::vector<char*> Pointers;
    // These pointers reach into the strings of Arguments, which must not grow or change from here
    // on.
    for (std::string& Argument : Arguments) Pointers.push_back(Argument.data());
    Pointers.push_back(nullptr);

    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the test server");
    ::mkdir((std::string(OLVEK_BUILD_DIR) + "/test-scratch").c_str(), 0755);
    const int Log = ::open(LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Taken before the fork, so the child can tell whether its parent died before the death signal
    // was set up.
    const pid_t Starter = ::getpid();
    Pid = ::fork();
    if (Pid == 0) {
        // The server ends with the program that started it, however that program ends (a benchmark script kills it).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != Starter) ::_exit(127);
        ::dup2(Pipe[1], STDOUT_FILENO);
        ::dup2(Log, STDERR_FILENO);
        ::execv(Pointers[0], Pointers.data());
        ::_exit(127);
    }
    ::close(Pipe[1]);
    ::close(Log);
    const bool Started = Pid > 0 && ReadPorts(Pipe[0], LoginPort, GamePort, StorePort);
    ::close(Pipe[0]);
    if (!Started) {
        // Read before the file is removed; the destructor does not run when a constructor throws.
        const std::string Text = log();
        if (Pid > 0) {
            ::kill(Pid, SIGTERM);
            ::waitpid(Pid, nullptr, 0);
        }
        std::remove(LogPath.c_str());
        throw std::runtime_error("the test server did not start: " + Text);
    }
}

TTestServer::~TTestServer() {
    if (Pid > 0) {
        ::kill(Pid, SIGTERM);
        ::kill(Pid, SIGCONT);  // a stopped server takes the end only once it runs again
        ::waitpid(Pid, nullptr, 0);
        Pid = -1;
    }
    std::remove(LogPath.c_str());
}

void TTestServer::stop() {
    // Without this guard, a Pid of -1 would signal every process the user may signal.
    if (Pid > 0) ::kill(Pid, SIGSTOP);
}

void TTestServer::resume() {
    if (Pid > 0) ::kill(Pid, SIGCONT);
}

std::string TTestServer::log() const {
    std::ifstream File(LogPath);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

bool TTestServer::waitForLog(const std::string& Text) const {
    for (int Pass = 0; Pass < 500; ++Pass) {
        if (log().find(Text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
