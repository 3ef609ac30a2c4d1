// A window manager as slow as a busy desktop's (slow_window_manager.c), running while the object lives.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class TSlowWindowManager {
public:
    explicit TSlowWindowManager(int GrantMilliseconds) {
        int Output[2] = {-1, -1};
        if (pipe(Output) != 0) return;
        Manager = fork();
        if (Manager == 0) {
            dup2(Output[1], STDOUT_FILENO);
            const std::string Grant = std::to_string(GrantMilliseconds);
            execl(OLVEK_SLOW_WINDOW_MANAGER, OLVEK_SLOW_WINDOW_MANAGER, Grant.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Output[1]);
        // "ready" once it manages the display; nothing when it cannot.
        char Line[8] = {};
        Ready = read(Output[0], Line, 5) == 5 && std::string(Line) == "ready";
        close(Output[0]);
    }
    ~TSlowWindowManager() {
        if (Manager <= 0) return;
        kill(Manager, SIGKILL);
        waitpid(Manager, nullptr, 0);
    }
    TSlowWindowManager(const TSlowWindowManager&) = delete;
    TSlowWindowManager& operator=(const TSlowWindowManager&) = delete;
    bool ready() const { return Ready; }
    // It leaves the full screen it gave, on its own.
    void takeBack() const { kill(Manager, SIGUSR1); }

private:
    pid_t Manager = -1;
    bool Ready = false;
};
