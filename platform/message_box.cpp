#include "platform/message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/child_wait.h"
#include "platform/clipboard.h"
#include "platform/display_choice.h"
#include "platform/error_box_window.h"
#include "platform/termination_signals.h"

std::vector<std::string> ErrorBoxCommand;

namespace {
std::string WithoutCarriageReturns(const char* Text) {
    std::string Result;
    for (const char* Character = Text; *Character != 0; ++Character)
        if (*Character != '\r') Result += *Character;
    return Result;
}

std::vector<std::string> BoxCommand() {
    if (!ErrorBoxCommand.empty()) return ErrorBoxCommand;
    char Path[PATH_MAX];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
    if (Length <= 0) return {ERROR_BOX_PROGRAM};
    std::string Program(Path, static_cast<std::size_t>(Length));
    Program.erase(Program.rfind('/') + 1);
    return {ErrorBoxProgramFor(Program)};
}

// Until the box's process and all it started have gone (the last of them closes Alive), or a termination signal
// comes. Whether the box went by itself.
bool WaitForBoxOrSignal(int Alive) { return WaitForReadable(Alive, -1) == EDescriptorWait::READY; }

// A box that ended otherwise than closed by the player (it cannot reach a display, it lacks a library, it crashed)
// was not seen: the error stream says so, with how it ended, since the box's own words may not have come.
void ReportBoxThatFailed(const std::string& Program, int Status) {
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 0) return;
    if (WIFEXITED(Status))
        std::fprintf(stderr, "The error box %s ended with exit status %d without being shown", Program.c_str(),
                     WEXITSTATUS(Status));
    else if (WIFSIGNALED(Status))
        std::fprintf(stderr, "The error box %s ended by signal %d (%s) without being shown", Program.c_str(),
                     WTERMSIG(Status), strsignal(WTERMSIG(Status)));
    else
        return;
    std::fprintf(stderr, "; the text above says why the client stopped.\n");
    std::fflush(stderr);
}

// The box program leads a process group of its own, so that a signal here ends it with whatever SDL starts for the
// box; it begins with the signals' default actions and none blocked, whatever this process set.
// The client's font goes to the box on its standard input: written whole before the box starts, into a pipe made
// large enough for it, so the client never waits on the box nor meets a reader that has gone. -1 where there is no
// font to hand on or it does not fit; the box then shows its text without it.
int FontForTheBox() {
    const std::string Bytes = PackedErrorBoxFont();
    if (Bytes.empty()) return -1;
    int Font[2];
    if (pipe2(Font, O_CLOEXEC) != 0) return -1;
    if (fcntl(Font[1], F_SETPIPE_SZ, static_cast<int>(Bytes.size())) < static_cast<int>(Bytes.size()) ||
        fcntl(Font[1], F_SETFL, O_NONBLOCK) != 0 ||
        write(Font[1], Bytes.data(), Bytes.size()) != static_cast<ssize_t>(Bytes.size())) {
        close(Font[0]);
        close(Font[1]);
        return -1;
    }
    close(Font[1]);
    return Font[0];
}

// What the client handed on as its font, read while the box starts; nothing from a terminal or a file.
void TakeTheClientsFont() {
    struct stat Input {};
    if (fstat(STDIN_FILENO, &Input) != 0 || !S_ISFIFO(Input.st_mode)) return;
    constexpr std::size_t MOST_FONT_BYTES = 1 << 20;
    std::string Bytes;
    char Part[4096];
    for (;;) {
        const ssize_t Count = read(STDIN_FILENO, Part, sizeof Part);
        if (Count < 0 && errno == EINTR) continue;
        if (Count <= 0) break;
        Bytes.append(Part, static_cast<std::size_t>(Count));
        if (Bytes.size() > MOST_FONT_BYTES) return;
    }
    UnpackErrorBoxFont(Bytes);
}

pid_t StartBoxProgram(const std::vector<std::string>& Command, int AliveWriter, int& Failure) {
    std::vector<char*> Arguments;
    for (const std::string& Argument : Command) Arguments.push_back(const_cast<char*>(Argument.c_str()));
    Arguments.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, AliveWriter, BOX_ALIVE_FILE);
    const int Font = FontForTheBox();
    if (Font >= 0) posix_spawn_file_actions_adddup2(&Actions, Font, STDIN_FILENO);
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    sigset_t Defaults, NoneBlocked;
    sigemptyset(&Defaults);
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&Defaults, Signal);
    sigemptyset(&NoneBlocked);
    posix_spawnattr_setsigdefault(&Attributes, &Defaults);
    posix_spawnattr_setsigmask(&Attributes, &NoneBlocked);
    posix_spawnattr_setpgroup(&Attributes, 0);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t Child = -1;
    Failure = posix_spawn(&Child, Arguments[0], &Actions, &Attributes, Arguments.data(), environ);
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    if (Font >= 0) close(Font);
    return Failure == 0 ? Child : -1;
}

void ShowBoxInChildProcess(const std::string& Caption, const std::string& Lines) {
    std::vector<std::string> Command = BoxCommand();
    const std::string Program = Command.front();
    Command.push_back(std::to_string(getpid()));
    Command.push_back(Caption);
    Command.push_back(Lines);
    int Alive[2] = {-1, -1};
    int Failure = 0;
    pid_t Child = -1;
    if (pipe2(Alive, O_CLOEXEC) != 0) {
        Failure = errno;
    } else {
        Child = StartBoxProgram(Command, Alive[1], Failure);
        close(Alive[1]);
    }
    if (Child < 0) {
        if (Alive[0] >= 0) close(Alive[0]);
        std::fprintf(stderr,
                     "The error box cannot be shown: %s cannot be started (%s). Reinstall the client to "
                     "have its box; the text above says why it stopped.\n",
                     Program.c_str(), std::strerror(Failure));
        std::fflush(stderr);
        return;
    }
    const bool WentByItself = WaitForBoxOrSignal(Alive[0]);
    close(Alive[0]);
    kill(-Child, SIGKILL);
    const TChildEnd End = WaitForChild(Child, 1000);
    if (WentByItself && End.How == EChildEnd::ENDED) ReportBoxThatFailed(Program, End.Status);
}

pid_t BoxProcess = -1;

// SDL shows the box on X11 from a child of its own, which must not outlive the box's process either.
void EndWithTheBoxProcess() {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != BoxProcess) _exit(1);
}
}  // namespace

std::string ErrorBoxProgramFor(const std::string& ClientFolder) {
    const std::string Private = ClientFolder + OLVEK_PRIVATE_PROGRAM_FOLDER + "/";
    for (const std::string& Folder : {Private, ClientFolder})
        if (access((Folder + ERROR_BOX_PROGRAM).c_str(), F_OK) == 0) return Folder + ERROR_BOX_PROGRAM;
    return (access(Private.c_str(), F_OK) == 0 ? Private : ClientFolder) + ERROR_BOX_PROGRAM;
}

void ShowErrorMessageBox(const char* Caption, const char* Text) {
    const std::string Lines = WithoutCarriageReturns(Text);
    std::fprintf(stderr, "%s\n%s\n", Caption, Lines.c_str());
    std::fflush(stderr);
    if (ErrorBoxCommand.empty() && !VideoDriverShowsWindows()) return;
    // The program ends on the system's word: the error stream has it, and a box would hold the end (and the
    // desktop's logout with it) until a second signal.
    if (EndingOnTerminationSignal()) return;
    // A display server that never answered the program would hold the box's own connection the same way.
    if (DisplayFoundSilent()) return;
    ShowBoxInChildProcess(Latin1ToUtf8(Caption), Latin1ToUtf8(Lines));
}

int RunErrorBox(int Count, char** Words) {
    if (Count != 4) {
        std::fprintf(stderr,
                     "usage: %s CLIENT-PROCESS-ID CAPTION TEXT\nThe client's error box; the client starts "
                     "it.\n",
                     ERROR_BOX_PROGRAM);
        return 2;
    }
    char* End = nullptr;
    const long Client = std::strtol(Words[1], &End, 10);
    if (End == Words[1] || *End != 0 || Client <= 1) {
        std::fprintf(stderr, "%s: \"%s\" is not a process id\n", ERROR_BOX_PROGRAM, Words[1]);
        return 2;
    }
    // Ends when the client ends, killed or crashed. A client that ended before the request is no longer the
    // parent: the box then has nobody to speak for.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != static_cast<pid_t>(Client)) return 1;
    BoxProcess = getpid();
    pthread_atfork(nullptr, nullptr, EndWithTheBoxProcess);
    TakeTheClientsFont();
    // SDL's box on Wayland runs zenity, which many systems lack: the box then comes in a window of its own. Where
    // neither can show (no display), the client's error stream has the text.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Words[2], Words[3], nullptr) == 0) return 0;
    const std::string Reason = SDL_GetError();
    if (ShowErrorBoxWindow(Words[2], Words[3])) return 0;
    std::fprintf(stderr, "%s: the box cannot be shown: %s; nor a window of its own: %s\n", ERROR_BOX_PROGRAM,
                 Reason.c_str(), SDL_GetError());
    return 1;
}
