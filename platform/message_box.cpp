#include "platform/message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/clipboard.h"
#include "platform/error_box_window.h"
#include "platform/termination_signals.h"

namespace {
// The headless drivers have no screen to show a box on: it would wait on a display nobody looks at.
bool ScreenAvailable() {
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr) Driver = SDL_getenv("SDL_VIDEODRIVER");
    if (Driver == nullptr) return true;
    return SDL_strcasecmp(Driver, "offscreen") != 0 && SDL_strcasecmp(Driver, "dummy") != 0;
}

std::string WithoutCarriageReturns(const char* Text) {
    std::string Result;
    for (const char* Character = Text; *Character != 0; ++Character)
        if (*Character != '\r') Result += *Character;
    return Result;
}

void (*TestBox)(const char* Caption, const char* Text) = nullptr;

void ShowBoxHere(const std::string& Caption, const std::string& Lines) {
    if (TestBox != nullptr) return TestBox(Caption.c_str(), Lines.c_str());
    // Fails harmlessly where there is no display; the error stream has the text then. SDL's box on Wayland runs
    // zenity, which many systems lack: the box then comes in a window of our own.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Caption.c_str(), Lines.c_str(), nullptr) != 0)
        ShowErrorBoxWindow(Caption.c_str(), Lines.c_str());
}

// Until the box's process and all it started have gone (the last of them closes Alive), or a termination signal
// comes.
void WaitForBoxOrSignal(int Alive) {
    pollfd Waits[2] = {{Alive, POLLIN, 0}, {TerminationDescriptor(), POLLIN, 0}};  // poll skips a descriptor of -1
    while (poll(Waits, 2, -1) < 0 && errno == EINTR) {
    }
}

// SDL's box waits for the player alone, deaf to the signals that ask the program to end: it waits in a process of
// its own, which leads a process group of its own, so that a signal ends it with whatever SDL starts for the box.
void ShowBoxInChildProcess(const std::string& Caption, const std::string& Lines) {
    int Alive[2] = {-1, -1};
    if (pipe2(Alive, O_CLOEXEC) != 0) return ShowBoxHere(Caption, Lines);
    const pid_t Child = fork();
    if (Child < 0) {
        close(Alive[0]);
        close(Alive[1]);
        return ShowBoxHere(Caption, Lines);
    }
    if (Child == 0) {
        setpgid(0, 0);
        close(Alive[0]);
        ShowBoxHere(Caption, Lines);
        // Nothing of the program's own end may run in this copy of it.
        _exit(0);
    }
    setpgid(Child, Child);  // the child does the same: whichever runs first, the group stands before the kill
    close(Alive[1]);
    WaitForBoxOrSignal(Alive[0]);
    close(Alive[0]);
    kill(-Child, SIGKILL);
    while (waitpid(Child, nullptr, 0) < 0 && errno == EINTR) {
    }
}
}  // namespace

void ShowErrorMessageBox(const char* Caption, const char* Text) {
    const std::string Lines = WithoutCarriageReturns(Text);
    std::fprintf(stderr, "%s\n%s\n", Caption, Lines.c_str());
    std::fflush(stderr);
    if (TestBox == nullptr && !ScreenAvailable()) return;
    ShowBoxInChildProcess(Latin1ToUtf8(Caption), Latin1ToUtf8(Lines));
}

void SetErrorBoxForTests(void (*Show)(const char* Caption, const char* Text)) { TestBox = Show; }
