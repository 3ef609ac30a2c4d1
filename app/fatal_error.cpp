#include "app/fatal_error.h"

#include <cstdlib>
#include <string>

#include "app/input_routing.h"
#include "app/main_frame.h"
#include "app/player_app.h"
#include "appstate/preferences.h"
#include "foundation/error.h"
#include "foundation/program_error.h"
#include "graphics/window.h"
#include "net/error_report.h"
#include "net/player_socket.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"

namespace {
constexpr int FATAL_EXIT_CODE = 1;
constexpr const char* CRITICAL_ERROR_TEXT =
    "The Olvek client encountered a critical error and had to be stopped.\r\n\r\n"
    "A detailed error report has been written to the error file which\r\n"
    "you are asked to submit at your next login.";

// Answers true when this is the first fatal error, which alone is shown.
bool BeginHandling() {
    CPlayerApp* App = GetPlayerApp();
    if (App == nullptr) return true;
    if (App->m_ErrorHandled) return false;
    App->m_ErrorHandled = true;
    return true;
}

template <typename F>
void Protected(F&& Step) {
    try {
        Step();
    } catch (...) {
        // The box must come up whatever else is broken.
    }
}
}  // namespace

void HandleExceptionAndExit(int Code) {
    if (!BeginHandling()) return;
    const std::string Text = std::string(GetProgramErrorText(Code)) + " (Error Code " + std::to_string(Code) +
                             ")\r\n\r\n" + GetProgramErrorHint(Code);
    ShowFatalErrorAndExit(Text.c_str(), "Olvek Error");
}

void HandleExceptionAndExit(const TMyException& Error) {
    if (!BeginHandling()) return;
    AppendErrorReport(Error);
    ShowFatalErrorAndExit(CRITICAL_ERROR_TEXT, "Olvek Error - Debug Assertion");
}

void HandleSystemFailureAndExit(const std::string& Text) {
    if (!BeginHandling()) return;
    ShowFatalErrorAndExit(Text.c_str(), "Olvek Error");
}

void ShowFatalErrorAndExit(const char* Text, const char* Caption) {
    Protected([] { ShutdownSocket(); });
    Protected([] {
        if (Preferences.ViewMode != WINDOWED_MODE && MainFrame != nullptr) MainFrame->SetViewMode(WINDOWED_MODE);
    });
    Protected([] { HideMainWindow(); });
    // The box may run in a process of its own, which would otherwise keep the lock while the player reads it.
    ReleaseSingleInstanceLock();
    ShowErrorMessageBox(Caption, Text);
    // The exit runs the globals' destructors, the timer pool's among them, in an order of their own; an open
    // dialog's timers must leave the pool while it still stands.
    Protected([] {
        RemoveModalWindow();
        DeleteRetiredWindows();
    });
    std::exit(FATAL_EXIT_CODE);
}
