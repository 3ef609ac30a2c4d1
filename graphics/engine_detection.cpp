#include "graphics/engine_detection.h"

#include <SDL.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "graphics/dx9/surface_dx9.h"
#include "graphics/gl/surface_gl.h"
#include "graphics/window.h"
#include "platform/child_wait.h"
#include "platform/termination_signals.h"

namespace {
bool IsEngineNumber(int Engine) { return In(Engine, ENGINE_DIRECTX5, ENGINE_DIRECTX9); }

// What trying the two hardware engines found.
struct TProbeResult {
    bool DirectX9Present = false;
    bool DirectX9Usable = false;
    bool OpenGLUsable = false;
    std::string AdapterTexts[3];
};

bool TestDirectX9Engine() {
    const int Before = curEngine;
    curEngine = ENGINE_DIRECTX9;
    CSurface* Engine = GetCurrentSurface();
    Engine->hWindow = MainWindowHandle;
    const bool Passed = Engine->TestEngine();
    SurfaceExitInstance();
    curEngine = Before;
    return Passed;
}

// Tries the engines on a hidden window of their own, so that the main window stays as it was made. Where no such
// window can be made (the system has no OpenGL library), or OpenGL could make a context on it but never show a frame
// (MakeWindowOpenGL refuses it then, saying why), both hardware engines, which draw through OpenGL, count as not
// usable, and the software engine is left: their tests draw but show nothing, and would pass.
TProbeResult ProbeHere() {
    TProbeResult Result;
    SDL_Window* Probe = OpenProbeWindow();
    if (Probe == nullptr) return Result;
    if (!MakeWindowOpenGL(Probe)) {
        CloseProbeWindow(Probe);
        return Result;
    }
    const TWindowHandle Main = MainWindowHandle;
    MainWindowHandle = Probe;
    try {
        Result.DirectX9Present = LoadDirect3D9();
        if (Result.DirectX9Present) Result.DirectX9Usable = TestDirectX9Engine();
        Result.OpenGLUsable = HasAcceleratedPixelFormat(Probe) && TestOpenGLSupport(Probe);
        for (int Index = 0; Index < 3; ++Index) Result.AdapterTexts[Index] = OpenGLAdapterTexts[Index];
    } catch (...) {
        MainWindowHandle = Main;
        CloseProbeWindow(Probe);
        throw;
    }
    MainWindowHandle = Main;
    CloseProbeWindow(Probe);
    return Result;
}

constexpr int PROBE_NICENESS = 10;

// The probe started in a child process before this one started its video system: the child loads the OpenGL
// libraries and the software rasteriser (some 50 MB that stay mapped once loaded), this process only when an engine
// it runs needs them.
struct TChildProbe {
    pid_t Child = -1;
    int Pipe = -1;
    int Gate = -1;        // the write end of the child's go-ahead, until it is given
    long long Begun = 0;  // when it was given, in SDL's milliseconds
} ChildProbe;

// How a wait for the child's findings ended.
enum class EProbeAnswer { FOUND, NOTHING, HUNG, CRASHED, TERMINATION };

// One byte lets the child begin; the end closing without it tells the child that nobody waits for its findings.
// A child that ended before (its program could not load, say) has closed its end: the byte then fails as a broken
// pipe, whose signal must not end this process. Its findings come out missing, and the engines are probed here.
void OpenGate() {
    if (ChildProbe.Gate < 0) return;
    sigset_t BrokenPipe, Kept;
    sigemptyset(&BrokenPipe);
    sigaddset(&BrokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &BrokenPipe, &Kept);
    const char Go = 1;
    ssize_t Written;
    while ((Written = write(ChildProbe.Gate, &Go, 1)) < 0 && errno == EINTR) {
    }
    // The signal the write raised is taken while still blocked, unless it was blocked before and so is not ours.
    if (Written < 0 && errno == EPIPE && sigismember(&Kept, SIGPIPE) == 0) {
        const timespec NoWait{0, 0};
        sigtimedwait(&BrokenPipe, nullptr, &NoWait);
    }
    pthread_sigmask(SIG_SETMASK, &Kept, nullptr);
    close(ChildProbe.Gate);
    ChildProbe.Gate = -1;
    ChildProbe.Begun = static_cast<long long>(SDL_GetTicks64());
}

long long ProbeTimeLeft() { return ChildProbe.Begun + EngineProbeTimeLimit - static_cast<long long>(SDL_GetTicks64()); }

bool WriteAll(int File, const void* Data, std::size_t Size) {
    const char* Bytes = static_cast<const char*>(Data);
    while (Size > 0) {
        const ssize_t Written = write(File, Bytes, Size);
        if (Written < 0 && errno == EINTR) continue;
        if (Written <= 0) return false;
        Bytes += Written;
        Size -= static_cast<std::size_t>(Written);
    }
    return true;
}

// Flags, then each text as its length and its bytes.
bool WriteResult(int File, const TProbeResult& Result) {
    const unsigned char Flags[3] = {Result.DirectX9Present, Result.DirectX9Usable, Result.OpenGLUsable};
    if (!WriteAll(File, Flags, sizeof Flags)) return false;
    for (const std::string& Text : Result.AdapterTexts) {
        const std::uint32_t Length = static_cast<std::uint32_t>(Text.size());
        if (!WriteAll(File, &Length, sizeof Length) || !WriteAll(File, Text.data(), Text.size())) return false;
    }
    return true;
}

// Waits on the child's pipe for its findings until it closes, the child's time is up or the program is asked to end.
// FOUND only when the whole result arrived.
EProbeAnswer ReadResult(int File, TProbeResult& Result) {
    std::string Bytes;
    char Buffer[4096];
    for (;;) {
        const long long Left = ProbeTimeLeft();
        if (Left <= 0) return EProbeAnswer::HUNG;
        const EDescriptorWait Waited = WaitForReadable(File, static_cast<int>(std::min<long long>(Left, INT_MAX)));
        if (Waited == EDescriptorWait::FAILED) return EProbeAnswer::NOTHING;
        if (Waited == EDescriptorWait::TERMINATION) return EProbeAnswer::TERMINATION;
        if (Waited == EDescriptorWait::OVERDUE) continue;
        const ssize_t Read = read(File, Buffer, sizeof Buffer);
        if (Read < 0 && errno == EINTR) continue;
        if (Read < 0) return EProbeAnswer::NOTHING;
        if (Read == 0) break;
        Bytes.append(Buffer, static_cast<std::size_t>(Read));
    }
    std::size_t At = 3;
    if (Bytes.size() < At) return EProbeAnswer::NOTHING;
    Result.DirectX9Present = Bytes[0] != 0;
    Result.DirectX9Usable = Bytes[1] != 0;
    Result.OpenGLUsable = Bytes[2] != 0;
    for (std::string& Text : Result.AdapterTexts) {
        std::uint32_t Length = 0;
        if (Bytes.size() - At < sizeof Length) return EProbeAnswer::NOTHING;
        std::memcpy(&Length, Bytes.data() + At, sizeof Length);
        At += sizeof Length;
        if (Bytes.size() - At < Length) return EProbeAnswer::NOTHING;
        Text.assign(Bytes, At, Length);
        At += Length;
    }
    return At == Bytes.size() ? EProbeAnswer::FOUND : EProbeAnswer::NOTHING;
}

// The child's findings, waited for; a child that hangs, or outlives its client's wish to end, is killed. A child
// that ended by a signal (its driver crashed) or hung found both hardware engines not usable: probing them here
// would only do the same to this process.
EProbeAnswer CollectChildProbe(TProbeResult& Result) {
    if (ChildProbe.Child < 0) return EProbeAnswer::NOTHING;
    OpenGate();
    EProbeAnswer Answer = ReadResult(ChildProbe.Pipe, Result);
    close(ChildProbe.Pipe);
    // Its end is part of its answer, within the same minute: a driver whose teardown hangs would hang this process
    // at its own end as well.
    const int Bound = Answer == EProbeAnswer::HUNG || Answer == EProbeAnswer::TERMINATION
                          ? 0
                          : static_cast<int>(std::clamp<long long>(ProbeTimeLeft(), 0, INT_MAX));
    const TChildEnd End = WaitForChild(ChildProbe.Child, Bound);
    const int Status = End.Status;
    if (End.How == EChildEnd::OVERDUE && Answer != EProbeAnswer::TERMINATION) Answer = EProbeAnswer::HUNG;
    if (End.How == EChildEnd::TERMINATION) Answer = EProbeAnswer::TERMINATION;
    ChildProbe = TChildProbe();
    if (Answer == EProbeAnswer::HUNG || Answer == EProbeAnswer::TERMINATION) {
        Result = TProbeResult();
        return Answer;
    }
    if (WIFSIGNALED(Status)) {
        Result = TProbeResult();
        return EProbeAnswer::CRASHED;
    }
    return Answer == EProbeAnswer::FOUND && WIFEXITED(Status) && WEXITSTATUS(Status) == 0 ? EProbeAnswer::FOUND
                                                                                          : EProbeAnswer::NOTHING;
}

int SettledEngine(bool Settled, bool DirectX9Usable, bool OpenGLUsable) {
    if (!Settled) return ENGINE_DIRECTX5;
    if (curEngine == ENGINE_DIRECTX9 && DirectX9Usable) return ENGINE_DIRECTX9;
    if ((curEngine == ENGINE_DIRECTX9 || curEngine == ENGINE_OPENGL) && OpenGLUsable) return ENGINE_OPENGL;
    return ENGINE_DIRECTX5;
}
}  // namespace

namespace {
// The probe program writes its findings to this file of its own, and begins when a byte arrives on the next.
constexpr int PROBE_FINDINGS_FILE = 3;
constexpr int PROBE_GATE_FILE = 4;

// The probe of an installed client lies in the installation's private folder of programs
// (OLVEK_ENGINE_PROBE_FOLDER, relative to the client's folder); in the build tree it lies beside the client.
std::vector<std::string> ProbeCommand() {
    if (!EngineProbeCommand.empty()) return EngineProbeCommand;
    char Path[PATH_MAX];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
    if (Length <= 0) return {};
    std::string Program(Path, static_cast<std::size_t>(Length));
    Program.erase(Program.rfind('/') + 1);
    std::string Folder = Program + OLVEK_ENGINE_PROBE_FOLDER + "/";
    if (access((Folder + ENGINE_PROBE_PROGRAM).c_str(), X_OK) != 0) Folder = Program;
    return {Folder + ENGINE_PROBE_PROGRAM};
}
}  // namespace

std::vector<std::string> EngineProbeCommand;
int EngineProbeTimeLimit = 60000;

namespace {
void SpawnEngineProbe() {
    const std::vector<std::string> Command = ProbeCommand();
    if (Command.empty()) return;
    int Ends[2], GateEnds[2];
    if (pipe2(Ends, O_CLOEXEC) != 0) return;
    if (pipe2(GateEnds, O_CLOEXEC) != 0) {
        close(Ends[0]);
        close(Ends[1]);
        return;
    }
    // The ends the child gets must not already be its findings or go-ahead file, or the duplication would leave them
    // closing on exec.
    const int Write = fcntl(Ends[1], F_DUPFD_CLOEXEC, PROBE_GATE_FILE + 1);
    const int GateRead = fcntl(GateEnds[0], F_DUPFD_CLOEXEC, PROBE_GATE_FILE + 1);
    close(Ends[1]);
    close(GateEnds[0]);
    const auto CloseAll = [&] {
        for (int File : {Ends[0], Write, GateRead, GateEnds[1]})
            if (File >= 0) close(File);
    };
    if (Write < 0 || GateRead < 0) {
        CloseAll();
        return;
    }
    std::vector<char*> Arguments;
    for (const std::string& Argument : Command) Arguments.push_back(const_cast<char*>(Argument.c_str()));
    Arguments.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Write, PROBE_FINDINGS_FILE);
    posix_spawn_file_actions_adddup2(&Actions, GateRead, PROBE_GATE_FILE);
    // A program of its own, sharing no memory with this one: the pages this process writes while it starts cost no
    // copies, and the child's OpenGL libraries stay out of this process.
    pid_t Child = -1;
    const int Failed = posix_spawn(&Child, Arguments[0], &Actions, nullptr, Arguments.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    close(Write);
    close(GateRead);
    if (Failed != 0) {
        close(Ends[0]);
        close(GateEnds[1]);
        return;
    }
    ChildProbe = {Child, Ends[0], GateEnds[1]};
}
}  // namespace

void StartEngineProbe() {
    // Once the video system runs, the probe would not be started before it, as the engines need.
    if (IsEngineNumber(CommandLineEngine) || ChildProbe.Child >= 0 || SDL_WasInit(SDL_INIT_VIDEO) != 0) return;
    SpawnEngineProbe();
}

void ReleaseEngineProbe() { OpenGate(); }

int RunEngineProbe() {
    // Ends with its client, whichever way the client ends: a probe hung in a driver is nobody's to wait for then.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    char Go = 0;
    ssize_t Read;
    while ((Read = read(PROBE_GATE_FILE, &Go, 1)) < 0 && errno == EINTR) {
    }
    close(PROBE_GATE_FILE);
    // Without the go-ahead the client has ended: nobody waits for the findings.
    if (Read != 1) {
        close(PROBE_FINDINGS_FILE);
        return 1;
    }
    // Its findings may be wanted later than the first frame: the program goes first.
    setpriority(PRIO_PROCESS, 0, PROBE_NICENESS);
    bool Written = false;
    try {
        Written = WriteResult(PROBE_FINDINGS_FILE, ProbeHere());
    } catch (...) {
    }
    close(PROBE_FINDINGS_FILE);
    return Written ? 0 : 1;
}

namespace {
// A configured software engine starts without waiting for the child's findings: it needs no probe to run. They are
// collected later by FinishEngineDetection, which settles the engine by the same rules.
bool DetectionDeferred = false;
int SettledEngineChange = -1;
// Whether the engines' findings are in, from a probe that answered or from one that crashed or hung.
bool EnginesProbed = false;
// Findings of a probe started while an engine named on the command line runs only tell which engines are available:
// the engine stays, and so does the configuration.
bool EngineStays = false;

std::uint8_t AvailabilityFlagOf(int Engine) {
    return Engine == ENGINE_OPENGL ? OPENGL_AVAILABLE : Engine == ENGINE_DIRECTX9 ? DIRECTX9_AVAILABLE : 0;
}

// Steps 4 to 6 of the detection: the availability flags, the adapter texts and the engine, from what the probe found.
int SettleEngine(int Configured, const TProbeResult& Probed) {
    EnginesProbed = true;
    curEngine = Configured;
    bool Settled = IsEngineNumber(Configured);
    for (int Index = 0; Index < 3; ++Index) OpenGLAdapterTexts[Index] = Probed.AdapterTexts[Index];
    if (Probed.DirectX9Present) {
        if (Probed.DirectX9Usable) {
            EngineAvailabilityFlags |= DIRECTX9_AVAILABLE;
            if (!Settled) curEngine = ENGINE_DIRECTX9;
            Settled = true;
        } else {
            Settled = false;
        }
    }
    if (Probed.OpenGLUsable) {
        EngineAvailabilityFlags |= OPENGL_AVAILABLE;
        if (!Settled) curEngine = ENGINE_OPENGL;
        Settled = true;
    }
    return SettledEngine(Settled, Probed.DirectX9Usable, Probed.OpenGLUsable);
}

// False when the program was asked to end while the child probed: nothing was found then, and nothing is to be
// settled from it. A child without findings leaves the probe to this process only before an engine runs here: the
// probe's tests would take the running engine's surface down (an engine that cannot be probed then counts as not
// found).
bool Probe(TProbeResult& Probed, bool EngineRuns) {
    // Whatever goes wrong while probing leaves no engine that could be trusted to start.
    try {
        const EProbeAnswer Answer = CollectChildProbe(Probed);
        if (Answer == EProbeAnswer::TERMINATION) return false;
        if (Answer == EProbeAnswer::HUNG)
            std::fprintf(stderr, "The engine probe gave no answer within %d s: OpenGL counts as not usable here.\n",
                         EngineProbeTimeLimit / 1000);
        if (Answer == EProbeAnswer::NOTHING && !EngineRuns) Probed = ProbeHere();
    } catch (...) {
        throw FATAL_GRAPHICS_ENGINE;
    }
    return true;
}

bool ChildProbeFinished() {
    if (ChildProbe.Child < 0) return true;
    if (ChildProbe.Gate >= 0) return false;  // not begun yet
    // The child writes its findings in one go and ends: the pipe is readable once it wrote or died, and its end,
    // which the findings count on, is waited for by the frames; one whose time is up is collected as hung. A look
    // that never waits: the frames go on meanwhile.
    return (WaitForReadable(ChildProbe.Pipe, 0) == EDescriptorWait::READY && ChildHasEnded(ChildProbe.Child)) ||
           ProbeTimeLeft() <= 0;
}
}  // namespace

void DetectGraphicsEngines(TWindowHandle* Window) {
    MainWindowHandle = *Window;
    DetectionDeferred = false;
    SettledEngineChange = -1;
    EngineFindingsPending = false;
    EnginesProbed = EngineStays = false;
    if (IsEngineNumber(CommandLineEngine)) {
        curEngine = Preferences.Engine = CommandLineEngine;
        return;
    }
    const int Configured = Preferences.Engine;
    if (Configured == ENGINE_DIRECTX5 && ChildProbe.Child >= 0) {
        curEngine = Configured;
        DetectionDeferred = EngineFindingsPending = true;
        return;
    }
    TProbeResult Probed;
    if (!Probe(Probed, false)) {
        // Asked to end before the engines were known: the software engine, which starts at once, carries the
        // program to its end, and the configuration keeps the engine as it was.
        curEngine = ENGINE_DIRECTX5;
        return;
    }
    curEngine = Preferences.Engine = SettleEngine(Configured, Probed);
}

bool FinishEngineDetection(bool Wait) {
    if (!DetectionDeferred) return true;
    if (!Wait && !ChildProbeFinished()) return false;
    DetectionDeferred = false;
    const bool Stays = EngineStays;
    EngineStays = false;
    const int Running = curEngine;
    TProbeResult Probed;
    if (!Probe(Probed, true)) {
        EngineFindingsPending = false;
        return true;
    }
    const int Settled = SettleEngine(ENGINE_DIRECTX5, Probed);
    curEngine = Running;
    if (!Stays) {
        Preferences.Engine = Settled;
        if (Settled != Running) SettledEngineChange = Settled;
    }
    EngineFindingsPending = false;
    return true;
}

void NoteEngineRuns(int Engine) { EngineAvailabilityFlags |= AvailabilityFlagOf(Engine); }

void ProbeEnginesForOptions() {
    NoteEngineRuns(curEngine);
    if (!EnginesProbed && !DetectionDeferred && ChildProbe.Child < 0) {
        SpawnEngineProbe();
        if (ChildProbe.Child >= 0) DetectionDeferred = EngineStays = true;
    }
    // The page shows what is known now and what the frames collect later: a child not yet let begin (a software
    // engine started before its first frame was shown) begins now.
    if (DetectionDeferred) OpenGate();
    FinishEngineDetection(false);
}

bool EngineFindingsAwaited() { return DetectionDeferred; }

int TakeSettledEngineChange() {
    const int Change = SettledEngineChange;
    SettledEngineChange = -1;
    return Change;
}

void PrepareEngineFindings() {
    // Findings that only add to the engines the options offer are not worth a wait: what is known goes.
    FinishEngineDetection(!EngineStays);
    GetCurrentSurface();
}
