#include "app/player_app.h"

#include <cstdio>
#include <cstdlib>

#include "app/control.h"
#include "app/fatal_error.h"
#include "app/frame_drawing.h"
#include "app/game_step.h"
#include "app/input_routing.h"
#include "app/main_frame.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/clock.h"
#include "foundation/command_line.h"
#include "foundation/error.h"
#include "foundation/fault_report.h"
#include "foundation/paths.h"
#include "foundation/system_information.h"
#include "foundation/text.h"
#include "graphics/engine_detection.h"
#include "graphics/sprite_cache.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "net/connection_state.h"
#include "net/error_report.h"
#include "net/player_socket.h"
#include "net/stored_error_reports.h"
#include "platform/display_hang_watch.h"
#include "platform/display_loss.h"
#include "platform/large_memory.h"
#include "platform/single_instance.h"
#include "platform/termination_signals.h"
#include "platform/window_messages.h"

namespace {
constexpr int TICK_MILLISECONDS = 100;
constexpr const char* SINGLE_INSTANCE_LOCK = "OlvekPlayerMutex";
constexpr const char* UPDATE_NOTE =
    "The server offers an update of Olvek. Updates of the program come through the package manager.";

constexpr int USER_FOLDER_FAILURE_SIZE = PATH_LENGTH + 400;
constexpr const char* USER_FOLDER_FAILURE_TEXT =
    "Olvek cannot use its user folder\n'%s':\nthe file '%s' there cannot be opened (%s).\n\n"
    "Please make sure that you may write into this folder, or start Olvek\nwith 'path FOLDER' to use another one.";

constexpr const char* LOST_DISPLAY_TEXT =
    "Olvek lost its display '%s': the display server ended, or the connection to it was cut.\n"
    "The game ends as 'Exit Game' ends it: the connection is closed and the settings are saved.\n"
    "Start Olvek again once the display is back.\n";
constexpr const char* LOST_DISPLAY_SAVE_FAILED_TEXT = "The settings could not be saved: %s\n";
constexpr const char* SILENT_DISPLAY_TEXT =
    "Olvek's display '%s' does not answer: its server is stopped or frozen, or the connection to it hangs.\n"
    "The game ends as the system asked, as 'Exit Game' ends it: the connection is closed and the settings are saved.\n"
    "Start Olvek again once the display answers.\n";

CPlayerApp* CurrentApp = nullptr;

// The end as "Exit Game" makes it, without the display, which cannot be asked for anything more; the window's own
// end and the engine's are left to the system.
int EndWithoutDisplay(const char* Text, const char* DisplayName) {
    std::fprintf(stderr, Text, DisplayName);
    try {
        // A window already gone has left its placement in the preferences.
        if (MainFrame != nullptr && MainFrame->exists()) MainFrame->KeepPlacement();
        ExitControlWithoutDisplay();
    } catch (const TMyException& Error) {
        std::fprintf(stderr, LOST_DISPLAY_SAVE_FAILED_TEXT, Error.getMessage().c_str());
    } catch (...) {
        std::fprintf(stderr, LOST_DISPLAY_SAVE_FAILED_TEXT, "unknown error");
    }
    return EXIT_SUCCESS;
}

// The display went away under the program.
int EndAfterLostDisplay(const char* DisplayName) { return EndWithoutDisplay(LOST_DISPLAY_TEXT, DisplayName); }

// The display stopped answering and holds the main thread, which a signal asked to end the program: on the watch's
// thread, the main thread stopped for good where it waits.
int EndAfterSilentDisplay(const char* DisplayName) { return EndWithoutDisplay(SILENT_DISPLAY_TEXT, DisplayName); }

// The program's usual shape of error at its top: a fatal code passes; anything else becomes a TMyException of
// this place, which the caller hands to HandleExceptionAndExit.
template <typename F>
void RunGuarded(F&& Work, const char* Where) {
    try {
        try {
            Work();
        }
        PASS_ON(Where)
        catch (...) {
            throw TMyException(__FILE__, __LINE__, "unknown exception occurred", OLVEK_PAIRS(Where), std::string());
        }
    } catch (PROGRAM_ERROR Code) {
        HandleExceptionAndExit(Code);
    } catch (const TMyException& Error) {
        HandleExceptionAndExit(Error);
    }
}

void ProvidePaths() {
    const TCommandLineHelper& CommandLine = TCommandLineHelper::getInstance();
    const std::string Path = CommandLine.hasKey("path") ? CommandLine.getValue("path") : std::string();
    try {
        InitPaths(Path);
    } catch (const TMyException& Cause) {
        throw TMyException(__FILE__, __LINE__, "failed to provide paths", OLVEK_PAIRS(), Cause);
    }
    // The fault handler writes into the error file, so it can start only now.
    InstallFaultReport(GetFilePath(FILE_ERROR_REPORT, false), GetClientVersionText());
}

// Only a lock another client holds is a second instance; a lock file that cannot be made or locked is a user
// folder the player must mend, told as such. False only when a fatal error is being handled already.
bool TakeSingleInstanceLock() {
    std::string Reason;
    const ESingleInstanceLock Result = AcquireSingleInstanceLock(GetUserFilePath(SINGLE_INSTANCE_LOCK), Reason);
    if (Result == ESingleInstanceLock::HELD_ELSEWHERE) throw FATAL_SECOND_INSTANCE;
    if (Result == ESingleInstanceLock::ACQUIRED) return true;
    char Text[USER_FOLDER_FAILURE_SIZE];
    FormatBounded(Text, sizeof(Text), USER_FOLDER_FAILURE_TEXT, GetUserDirectory(), SINGLE_INSTANCE_LOCK,
                  Reason.c_str());
    HandleSystemFailureAndExit(Text);
    return false;
}

// Every failure of the engine's start becomes the one fatal code of a graphics start. An engine named or configured
// that the detection finds unusable gives way to another, which the player is told of.
void StartGraphics(SDL_Window* Window) {
    try {
        TWindowHandle Handle = Window;
        const int Asked = In(CommandLineEngine, 0, 2) ? CommandLineEngine : Preferences.Engine;
        DetectGraphicsEngines(&Handle);
        SayEngineFallback(Asked, curEngine);
        GetCurrentSurface()->InitSurfaces();
        InitVideoCaches();
    } catch (...) {
        throw FATAL_GRAPHICS_ENGINE;
    }
}
}  // namespace

CPlayerApp* GetPlayerApp() { return CurrentApp; }

CPlayerApp::CPlayerApp(std::string CommandLine) : CommandLineText(std::move(CommandLine)) { CurrentApp = this; }

CPlayerApp::~CPlayerApp() {
    Frame.reset();
    if (CurrentApp == this) CurrentApp = nullptr;
}

bool CPlayerApp::InitInstance() {
    bool Started = false;
    RunGuarded(
        [&] {
            startUp();
            Started = Frame != nullptr;
        },
        "InitInstance");
    return Started;
}

void CPlayerApp::startUp() {
    TCommandLineHelper& CommandLine = TCommandLineHelper::getInstance();
    CommandLine.parse(CommandLineText);
    const bool GameMaster = CommandLine.hasKey("gamemaster");
    ProvidePaths();
    CommandLineEngine = CommandLine.hasKey("engine") ? std::atoi(CommandLine.getValue("engine").c_str()) : -1;
    // The engines are tried in a child process while this one starts, before its video system runs.
    StartEngineProbe();
    ReadErrorReports();

    // Before the frame makes the first connection to the display: a loss during the start ends as any other.
    EndWhenTheDisplayIsLost(EndAfterLostDisplay);
    HangWatch = std::make_unique<TDisplayHangWatch>(EndAfterSilentDisplay);
    Frame = std::make_unique<CMainFrame>(GameMaster, m_PatchPending);
    if (!Frame->create()) {
        Frame.reset();
        return;
    }
    WatchTheDisplayOf(Frame->window());
    HangWatch->cutOnTimeTheDisplayOf(Frame->window());
    if (!GameMaster && !TakeSingleInstanceLock()) {
        Frame.reset();
        return;
    }
    StartGraphics(Frame->window());
    // Asked to end while the engines were probed or the engine started: the main loop's first pass ends the program
    // as "Exit" does, with no window shown for it. The first frame makes an OpenGL engine's context, which cannot be
    // broken off, and fills its caches: it stops after the context and between its steps and tiles.
    if (TerminationRequested()) return;
    DrawFrame(false);
    if (TerminationRequested()) return;
    SetMainWindowIcon();
    ShowMainWindow(Preferences.WindowedMode.Maximized);
    if (TerminationRequested()) return;
    GetPointerPosition(LastPointerX, LastPointerY);
    HandleMouseMove(LastPointerX, LastPointerY);
    PostControlMessage(ERROR_REPORT, 0, 0);
    CollectSystemInformation();
    NextTick = GetMilliseconds() + TICK_MILLISECONDS;
}

int CPlayerApp::Run() {
    RunGuarded(
        [&] {
            // The start is done: an engine probe left waiting may begin now, and memory written from now on is no
            // longer asked to lie on large pages, whose faults could stall the session in the kernel's compaction.
            ReleaseEngineProbe();
            StopAskingForLargePages();
            while (runPass()) {
            }
        },
        "Run");
    endFrame();
    // Nothing is installed or started on the server's word.
    if (m_PatchPending) std::fprintf(stderr, "%s\n", UPDATE_NOTE);
    return 0;
}

bool CPlayerApp::runPass() {
    if (Frame == nullptr || !Frame->exists()) return false;
    // The system asks the program to end as "Exit Game" does, with no question, whatever dialog is open.
    if (TakeTerminationRequest()) Frame->Quit();
    TWindowMessage Message;
    while (Frame->exists() && PeekWindowMessage(Message)) {
        RequestFrame();
        Frame->dispatch(Message);
    }
    if (!Frame->exists()) return false;
    if (PollNetwork()) RequestFrame();
    // While a connection is made, its steps come from more than the socket.
    const EConnectionState State = GetConnectionState();
    if (State != OFFLINE && State != GAME_RUNNING) RequestFrame();
    const long long Now = GetMilliseconds();
    // At most one tick a pass: a late tick is not made up. The tick asks for a frame where it changed something
    // shown; the frame's own watch of the tick count draws what blinks and flashes.
    if (Now >= NextTick) {
        NextTick = Now + TICK_MILLISECONDS;
        Frame->OnTimer();
    }
    if (!Frame->exists()) return false;
    OnIdle();
    ShowDeferredWindowFrame();
    return Frame->exists();
}

bool CPlayerApp::OnIdle() try {
    int x = 0, y = 0;
    GetPointerPosition(x, y);
    if (x != LastPointerX || y != LastPointerY) {
        LastPointerX = x;
        LastPointerY = y;
        RequestFrame();
        HandleMouseMove(x, y);
    }
    const int Kind = GetCursorKind();
    if (Kind != LastCursorKind) {
        RequestFrame();
        Frame->UpdateCursor();
        LastCursorKind = Kind;
    }
    ProcessControlMessages();
    return true;
}
PASS_ON()

void CPlayerApp::endFrame() { Frame.reset(); }
