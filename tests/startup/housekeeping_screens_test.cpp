// The server's dialog, the error report dialog, a data-file transfer's progress and a tutorial hint in the demo world
// on each engine, saved as screenshots for a person to look at.
#include <SDL.h>

#include <fstream>
#include <string>

#include "app/input_routing.h"
#include "appstate/message_queue.h"
#include "dialogs/download_dialog.h"
#include "dialogs/error_file_entry_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/server_modal_dialog.h"
#include "dialogs/tutorial_hint_dialog.h"
#include "foundation/paths.h"
#include "net/data_transfer.h"
#include "net/stored_error_reports.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/dialogs/open_dialog.h"

namespace {
// Clears the process-wide state a run leaves behind. The test stops at its first failed ASSERT,
// possibly with a transfer still marked as running or reports still loaded, and a later test would
// inherit both.
class THousekeepingScreens : public TDemoSession {
protected:
    void TearDown() override {
        PatchProgress = PATCH_PROGRESS_NONE;
        ClearErrorReports();
        TDemoSession::TearDown();
    }
};

TEST_F(THousekeepingScreens, EachDialogOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        const std::string Suffix = "_engine" + std::to_string(Engine);
        enterWorldOnEngine(Engine);
        // A fatal failure inside a helper returns only from that helper, so it has to be checked
        // here to end the test.
        ASSERT_FALSE(HasFatalFailure());

        // The word goes out as a chat line, and the test server answers it with its dialog.
        Driver->typeText("dialog");
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<TGUIServerModalDialog>() != nullptr; }, PASS_LIMIT));
        shoot("housekeeping_server_dialog" + Suffix);
        closeDialog();

        // Both lines are 64 characters long: the plus sign with 63 dashes opens a report, 64
        // dashes close it.
        const std::string Rule = "+" + std::string(63, '-'), End = std::string(64, '-');
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read. Opening it truncates, so each engine starts from the same two reports.
        std::ofstream(GetFilePath(FILE_ERROR_REPORT, false))
            << "\n"
            << Rule << "\nSegmentation fault in the map view\nSat Dec 12 19:29:05 2026\nframe 1\nframe 2\n"
            << End << "\n"
            << Rule << "\nAssertion failed\nSun Dec 13 08:00:00 2026\nDrawFrame\n"
            << End << "\n";
        ReadErrorReports();
        PostControlMessage(ERROR_REPORT, 0, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CErrorFileEntryDialog>() != nullptr; }, PASS_LIMIT));
        Driver->typeText("walking north");
        shoot("housekeeping_error_report" + Suffix);
        closeDialog();

        // Set before the message is posted, so the dialog finds a transfer in progress when it
        // opens.
        PatchProgress = 60;
        PostControlMessage(UPDATING, 4, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CDownloadDialog>() != nullptr; }, PASS_LIMIT));
        shoot("housekeeping_download_progress" + Suffix);
        // Ending the transfer closes the dialog, so closeDialog() is not called here; the wait
        // keeps the hint from being posted while it is still open.
        PatchProgress = PATCH_PROGRESS_NONE;
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));

        PostControlMessage(TUTORIAL_HINT, 4, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CTutorialHintDialog>() != nullptr; }, PASS_LIMIT));
        shoot("housekeeping_tutorial_hint" + Suffix);
        closeDialog();
        // The client goes before the server it is connected to, and the next engine starts with a
        // new pair.
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
