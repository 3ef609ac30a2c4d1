// The test server ends with the program that started it, even when that program is killed: a benchmark script
// that kills its client round after round must not leave a server behind each time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "tests/support/test_server.h"

namespace {
constexpr const char* HELPER_VARIABLE = "OLVEK_SERVER_STARTER";

bool Accepts(int Port) {
    const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<std::uint16_t>(Port));
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool Connected = ::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
    ::close(Socket);
    return Connected;
}
}  // namespace

// Run only as the helper of the test below, in a process of its own: starts a server, names its port and waits.
TEST(TestServerStarter, DISABLED_StartsAServerAndWaits) {
    if (std::getenv(HELPER_VARIABLE) == nullptr) GTEST_SKIP();
    TTestServer Server;
    std::printf("port %d\n", Server.loginPort());
    std::fflush(stdout);
    for (;;) ::pause();
}

TEST(TestServerStarter, TheServerEndsWhenItsStarterIsKilled) {
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    const pid_t Starter = ::fork();
    ASSERT_GE(Starter, 0);
    if (Starter == 0) {
        ::dup2(Pipe[1], STDOUT_FILENO);
        ::setenv(HELPER_VARIABLE, "1", 1);
        // The helper runs its one test whichever shard of the program this one is.
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        ::execl("/proc/self/exe", "starter", "--gtest_filter=TestServerStarter.DISABLED_StartsAServerAndWaits",
                "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(Pipe[1]);
    std::string Output;
    int Port = 0;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Port == 0 && std::chrono::steady_clock::now() < Deadline) {
        pollfd Entry{Pipe[0], POLLIN, 0};
        if (::poll(&Entry, 1, 100) <= 0) continue;
        char Buffer[256];
        const ssize_t Read = ::read(Pipe[0], Buffer, sizeof Buffer);
        if (Read <= 0) break;
        Output.append(Buffer, static_cast<std::size_t>(Read));
        const std::size_t At = Output.find("port ");
        if (At != std::string::npos && Output.find('\n', At) != std::string::npos)
            Port = std::atoi(Output.c_str() + At + 5);
    }
    ::close(Pipe[0]);
    ::kill(Starter, SIGKILL);
    ::waitpid(Starter, nullptr, 0);
    ASSERT_NE(Port, 0) << Output;
    bool Ended = false;
    for (int Try = 0; Try < 200 && !Ended; ++Try) {
        Ended = !Accepts(Port);
        if (!Ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(Ended) << "the server on port " << Port << " outlived the program that started it";
}
