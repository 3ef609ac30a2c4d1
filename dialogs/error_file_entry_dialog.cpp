/*
 * Joins the stored error reports into one text, shows it above a comment field and settles what
 * becomes of the reports. They stay in their store, not in the dialog: Send only adds the comment
 * there, Cancel clears the store and deletes the error file. Buttons and keys both arrive in
 * handleEvent, which then closes the dialog.
 */
#include "dialogs/error_file_entry_dialog.h"

#include <memory>

#include "appstate/action_state.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/edit.h"
#include "gui/edit_area.h"
#include "gui/text_rectangle.h"
#include "net/stored_error_reports.h"
#include "platform/key_codes.h"

namespace {
constexpr TTextStyle ERROR_FILE_ENTRY_TEXT_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr int ERROR_FILE_ENTRY_BODY_WIDTH = 475, ERROR_FILE_ENTRY_BODY_HEIGHT = 284;
// Limits only what is shown: a longer text is cut in the area, while the stored reports stay as
// they are.
constexpr int REPORT_AREA_SIZE = 4096;
constexpr int COMMENT_LENGTH = ERROR_REPORT_COMMENT_SIZE - 1;
enum : int { EVENT_SEND = 1, ERROR_FILE_ENTRY_EVENT_CANCEL = 2 };

constexpr const char* ERROR_FILE_ENTRY_INTRODUCTION =
    "At your last visit in Olvek your client crashed and created a detailed error report.\nPlease help us to "
    "improve the game by sending us this report.\n\nError report:";
constexpr const char* ERROR_FILE_ENTRY_QUESTION = "Please tell us what you were doing just before the crash:\n";
}  // namespace

std::string StoredErrorReportsText() {
    std::string Text;
    // Title and date each get a line of their own before the report's text. Between two reports
    // the line feeds are filled up to make one empty line: after a text ending in "abc" two are
    // added, after "abc\n" one. back() needs a text that is not empty, which holds from the second
    // report on, as the first has left at least its two line feeds.
    for (int Number = 0; Number < GetNumberOfErrorReports(); ++Number) {
        // The text lines come without a closing line feed: the one before the empty line is added here.
        if (Number > 0) Text += Text.back() == '\n' ? "\n" : "\n\n";
        Text += GetErrorReportTitle(Number);
        Text += "\n";
        Text += GetErrorReportDate(Number);
        Text += "\n";
        Text += GetErrorReportText(Number);
    }
    return Text;
}

CErrorFileEntryDialog::CErrorFileEntryDialog() {
    setSize(ERROR_FILE_ENTRY_BODY_WIDTH, ERROR_FILE_ENTRY_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(ERROR_FILE_ENTRY_TEXT_STYLE, ERROR_FILE_ENTRY_INTRODUCTION, false, 0, 0,
                                      ERROR_FILE_ENTRY_BODY_WIDTH, 56));  // takes ownership
    ReportArea = new CGUIEditArea(REPORT_AREA_SIZE, true);
    appendChild(ReportArea);  // takes ownership
    ReportArea->setOffset(0, 57);
    ReportArea->setSize(ERROR_FILE_ENTRY_BODY_WIDTH, 174);
    ReportArea->replaceText(StoredErrorReportsText().c_str(), true);  // the first report at the top
    appendChild(new CGUITextRectangle(ERROR_FILE_ENTRY_TEXT_STYLE, ERROR_FILE_ENTRY_QUESTION, false, 0, 253,
                                      ERROR_FILE_ENTRY_BODY_WIDTH, 14));  // takes ownership
    // The field ends at 268 + 16 = 284, exactly the height of the body, so the two have to change
    // together.
    CommentField = new CGUIEdit(COMMENT_LENGTH, TRectangle{0, 268, ERROR_FILE_ENTRY_BODY_WIDTH, 16});
    appendChild(CommentField);  // takes ownership
    // The one child that gets keys: handleKey passes nothing on to the report area.
    CommentField->setFocused(true);
}

void CErrorFileEntryDialog::handleKey(int Key) {
    if (Key == KEY_ENTER)
        handleEvent(EVENT_SEND);
    else if (Key == KEY_ESCAPE)
        handleEvent(ERROR_FILE_ENTRY_EVENT_CANCEL);
    else
        CommentField->handleKey(Key);
}

void CErrorFileEntryDialog::handleEvent(int Event) {
    if (Event == EVENT_SEND) {
        // Nothing is sent at this point, and the comment is stored even when the player left it
        // empty.
        SetErrorReportComment(CommentField->getText());
    } else if (Event == ERROR_FILE_ENTRY_EVENT_CANCEL) {
        ClearErrorReports();
        DeleteErrorFile();
    }
    // Reached by other events as well, which close the dialog and leave the reports untouched.
    SetActionState(ACTIONSTATE_NONE);
}

CGUIModalDialog* DialogFactory::createErrorReportDialog() try {
    auto Body = std::make_unique<CErrorFileEntryDialog>();
    // Taken before the move, which leaves Body null; the buttons need it as their receiver.
    CErrorFileEntryDialog* Receiver = Body.get();
    auto Dialog = FrameAround("Error Report", std::move(Body));
    Dialog->setOkButton("Send", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, EVENT_SEND);
    Dialog->setCancelButton("Cancel", Receiver, ERROR_FILE_ENTRY_EVENT_CANCEL);
    return Dialog.release();
}
PASS_ON()
