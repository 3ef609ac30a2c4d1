// The error report dialog shows the stored reports and keeps the player's comment or discards them with the file;
// the export confirmation copies its path without closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "appstate/action_state.h"
#include "dialogs/error_file_entry_dialog.h"
#include "dialogs/export_data_successful_dialog.h"
#include "foundation/paths.h"
#include "gui/edit.h"
#include "gui/edit_area.h"
#include "gui/text_button.h"
#include "net/stored_error_reports.h"
#include "platform/key_codes.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/support/support.h"

namespace {
class ErrorReportDialogTest : public DialogScene {
protected:
    // The paths must point to the temporary folder before the report file is written or the dialog
    // is built. The stored reports are global, so leftovers are cleared before three known ones
    // are added.
    void SetUp() override {
        DialogScene::SetUp();
        InitPaths(Folder.path());
        ClearErrorReports();
        for (const char* Title : {"first", "second", "third"}) {
            SetErrorReportTitle(Title);
            SetErrorReportDate("today");
            AddErrorReportLine((std::string("what ") + Title + " said").c_str());
        }
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the dialog opens.
        std::ofstream(GetFilePath(FILE_ERROR_REPORT, false)) << "the reports";
        Dialog.reset(DialogFactory::createErrorReportDialog());
    }
    void TearDown() override {
        // The dialog goes first, while the reports and the scene's services still exist.
        Dialog.reset();
        ClearErrorReports();
        DialogScene::TearDown();
    }
    // The cast to a reference throws if the body is of another type, so a test fails there instead
    // of using a null pointer.
    CErrorFileEntryDialog& body() { return dynamic_cast<CErrorFileEntryDialog&>(*Dialog->getDialog()); }
    static bool ErrorFileExists() { return std::filesystem::exists(GetFilePath(FILE_ERROR_REPORT, false)); }

    TTemporaryFolder Folder;
    std::unique_ptr<CGUIModalDialog> Dialog;
};

TEST_F(ErrorReportDialogTest, ShowsTheReportsInTheirOrderSeparatedByOneEmptyLine) {
    EXPECT_STREQ(Dialog->getCaption(), "Error Report");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Send"}));
    EXPECT_STREQ(body().getReportArea()->getText(),
                 "first\ntoday\nwhat first said\n\nsecond\ntoday\nwhat second said\n\nthird\ntoday\nwhat third said");
}

TEST_F(ErrorReportDialogTest, SendKeepsTheReportsWithTheCommentInTheNewest) {
    body().handleKey('x');
    // The button labelled "Send" is the dialog's Ok button.
    click(*Dialog, Dialog->getOkButton());
    EXPECT_EQ(GetNumberOfErrorReports(), 3);
    // Reports are counted from 0 in the order they were added, so 2 is the newest of three. The
    // comment is stored with its "Comment: " prefix, and the older reports get none.
    EXPECT_STREQ(GetErrorReportComment(2), "Comment: x");
    EXPECT_STREQ(GetErrorReportComment(1), "");
    EXPECT_TRUE(ErrorFileExists());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(ErrorReportDialogTest, CancelAndEscapeDiscardTheReportsAndTheFile) {
    for (const bool ByKey : {false, true}) {
        SCOPED_TRACE(ByKey ? "Escape" : "Cancel");
        // The Cancel pass has already removed reports and file, so the Escape pass needs a new
        // report and a new file to discard. The same dialog serves both, since the fixture still
        // owns it.
        if (ByKey) {
            SetErrorReportTitle("again");
            std::ofstream(GetFilePath(FILE_ERROR_REPORT, false)) << "the reports";
            Dialog->handleKey(KEY_ESCAPE);
        } else {
            click(*Dialog, Dialog->getCancelButton());
        }
        EXPECT_EQ(GetNumberOfErrorReports(), 0);
        EXPECT_FALSE(ErrorFileExists());
    }
}

TEST_F(DialogScene, ExportConfirmationShowsThePathBesideItsCopyButton) {
    TTemporaryFolder Folder;
    InitPaths(Folder.path());
    SetActionState(ACTIONSTATE_DIALOG);
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createExportSuccessfulDialog());
    auto& Body = dynamic_cast<TExportDataSuccessfulDialog&>(*Dialog->getDialog());
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Ok"}));
    EXPECT_STREQ(Body.getPathField()->getText(), GetFilePath(FILE_EXPORT, false));
    // Left edge plus width equals the body's width: the button ends flush with the right side.
    EXPECT_EQ(Body.getCopyButton()->getRect().x + Body.getCopyButton()->getWidth(), Body.getWidth());
    // Event 43 is the one the copy button stands for; it is sent straight to the body.
    Body.handleEvent(43);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG) << "copying does not close";
}
}  // namespace
