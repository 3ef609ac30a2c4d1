// The application object: the start-up of the whole client, the main loop and the end of the program.
#pragma once
#include <memory>
#include <string>

class CMainFrame;
class TDisplayHangWatch;

class CPlayerApp {
public:
    // CommandLine: the words after the program's name, separated by blanks.
    explicit CPlayerApp(std::string CommandLine);
    ~CPlayerApp();
    CPlayerApp(const CPlayerApp&) = delete;
    CPlayerApp& operator=(const CPlayerApp&) = delete;

    // True after a complete start; false only when the window cannot be made. A fatal error ends the process.
    bool InitInstance();
    // Runs passes until the window has gone; answers the exit code. A fatal error ends the process.
    int Run();
    // One pass of the main loop: the window's messages, the network, at most one 100 ms tick, the idle pass.
    // False once the window has gone. Errors pass on to the caller.
    bool runPass();
    bool OnIdle();

    bool m_ErrorHandled = false;  // a fatal error is being handled: a second one is ignored
    bool m_PatchPending = false;  // the server asked for an update during the run

private:
    void startUp();
    void endFrame();

    std::string CommandLineText;
    // Ends the program on a signal where the display holds it, also while the frame goes.
    std::unique_ptr<TDisplayHangWatch> HangWatch;
    std::unique_ptr<CMainFrame> Frame;
    long long NextTick = 0;  // milliseconds of the next 100 ms tick
    int LastPointerX = -1;
    int LastPointerY = -1;
    int LastCursorKind = 1;
};

// The application object of the process; null when none exists.
CPlayerApp* GetPlayerApp();
