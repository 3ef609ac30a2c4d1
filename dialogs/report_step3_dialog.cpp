/*
 * Builds a read-only summary of a finished report and either sends it or returns to the previous
 * step. The constructor divides the body between two one-line rows and one to three text areas,
 * depending on the report's kind and on whether it takes a translation, and addRow stacks them
 * from top to bottom. Nothing is edited or stored here: the rows and the outgoing message both
 * read the shared TReport. That report stays with its context, so going back finds the entered
 * texts again.
 */
#include "dialogs/report_step3_dialog.h"

#include <cstring>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/report_context.h"
#include "appstate/report_time.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/report_step1_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/decorate_line.h"
#include "gui/edit_area.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "platform/wall_clock.h"

namespace {
constexpr int REPORT_STEP3_BODY_WIDTH = 512, REPORT_STEP3_BODY_HEIGHT = 356;
constexpr int REPORT_STEP3_HEADER_HEIGHT = 42, REPORT_STEP3_LINE_Y = 46, REPORT_STEP3_FIRST_Y = 54,
              REPORT_STEP3_ROW_HEIGHT = 14, REPORT_STEP3_GAP = 4;
constexpr int REPORT_STEP3_LABEL_WIDTH = 80, VALUE_X = 86;
constexpr int REPORT_STEP3_KIND_STATEMENT = 1;
constexpr TTextStyle VALUE_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr const char* REPORT_STEP3_HEADER =
    "Step 3 of 3:\nPlease verify your %s report. If everything is correct, click on \"Send\"\nto forward the report "
    "to customer support.";
// Indexed by the report's kind, so the order matters: entry 1 has to stay in step with
// REPORT_STEP3_KIND_STATEMENT.
constexpr const char* KIND_NAMES[] = {"character name", "statement", "bot/macro"};
constexpr int REPORT_STEP3_HEADER_SIZE = 200;
}  // namespace

CReportStep3Dialog::CReportStep3Dialog(TReport* _Report) try : Report(_Report) {
    CHECK_AS(Report != nullptr, "Report!=NULL");
    CHECK_AS(Report->Context != nullptr, "Report->Context!=NULL");
    setSize(REPORT_STEP3_BODY_WIDTH, REPORT_STEP3_BODY_HEIGHT);
    const int Kind = Report->getKind();
    char Header[REPORT_STEP3_HEADER_SIZE];
    // A kind outside the table yields an empty word instead of reading past it. With the longest
    // name the text takes about 140 characters of the 200.
    FormatBounded(Header, sizeof(Header), REPORT_STEP3_HEADER, In(Kind, 0, 2) ? KIND_NAMES[Kind] : "");
    appendChild(
        new CGUITextRectangle(LABEL_STYLE, Header, false, 0, 0, REPORT_STEP3_BODY_WIDTH, REPORT_STEP3_HEADER_HEIGHT));
    auto* Line = new CGUIDecorateLine(true);
    appendChild(Line);
    placeChildSized(Line, 0, REPORT_STEP3_LINE_Y, REPORT_STEP3_BODY_WIDTH, 2);

    const bool IsStatement = Kind == REPORT_STEP3_KIND_STATEMENT;
    const bool TakesTranslation = Report->TranslationLength > 0;
    const int Areas = 1 + (IsStatement ? 1 : 0) + (TakesTranslation ? 1 : 0);
    const int Rows = 2 + Areas;
    // Shares out what the header, the two one-line rows and the gaps leave. With one area that is
    // 356 - 54 - 28 - 8 = 266; with all three it is (356 - 54 - 28 - 16) / 3 = 86, and the last
    // area then ends exactly at 356.
    const int AreaHeight = (REPORT_STEP3_BODY_HEIGHT - REPORT_STEP3_FIRST_Y - 2 * REPORT_STEP3_ROW_HEIGHT -
                            (Rows - 1) * REPORT_STEP3_GAP) /
                           Areas;
    const TReportReason* Reason = Report->getSelectedEntry();

    int y = REPORT_STEP3_FIRST_Y;
    y = addRow("Name:", Report->Context->Name, y, 0);
    y = addRow("Reason:", Reason != nullptr ? Reason->Title : "", y, 0);
    if (IsStatement) y = addRow("Statement:", Report->Context->Statement, y, AreaHeight);
    if (TakesTranslation) y = addRow("Translation:", Report->Translation.get(), y, AreaHeight);
    addRow("Comment:", Report->Comment, y, AreaHeight);
}
PASS_ON()

CReportStep3Dialog::~CReportStep3Dialog() = default;

// Value must not be null, because its length is measured for an area; a missing reason is
// therefore passed as an empty string.
int CReportStep3Dialog::addRow(const char* Label, const char* Value, int y, int Height) {
    appendChild(
        new CGUITextRectangle(LABEL_STYLE, Label, false, 0, y, REPORT_STEP3_LABEL_WIDTH, REPORT_STEP3_ROW_HEIGHT));
    if (Height == 0) {
        appendChild(new CGUITextRectangle(VALUE_STYLE, Value, true, VALUE_X, y, REPORT_STEP3_BODY_WIDTH - VALUE_X,
                                          REPORT_STEP3_ROW_HEIGHT));
        return y + REPORT_STEP3_ROW_HEIGHT + REPORT_STEP3_GAP;
    }
    // The limit is one above the text's length, so it stays positive even for an empty comment.
    auto* Area = new CGUIEditArea(static_cast<int>(std::strlen(Value)) + 1, true);
    appendChild(Area);
    placeChildSized(Area, VALUE_X, y, REPORT_STEP3_BODY_WIDTH - VALUE_X, Height);
    Area->replaceText(Value, false);
    return y + Height + REPORT_STEP3_GAP;
}

void CReportStep3Dialog::handleKey(int) {}

void CReportStep3Dialog::handleEvent(int Event) {
    if (Event == REPORT_EVENT_NEXT) {
        const TReportReason* Reason = Report->getSelectedEntry();
        // Without a selected reason the code sent is -1.
        SendRuleViolationReport(Report->getKind(), Reason != nullptr ? Reason->Code : -1, Report->Context->Name,
                                Report->Comment, Report->Translation.get(), Report->Context->StatementID);
        // Recorded even when nothing was sent: the next report waits either way.
        LastReportTime = ReadWallClockSeconds();
    } else if (Event == REPORT_EVENT_PREVIOUS) {
        // Asks for step 2 before this dialog closes below; the message carries only the step
        // number, as the texts live in the report.
        PostControlMessage(REPORT_RULE_VIOLATION, 2, 0);
    }
    SetActionState(ACTIONSTATE_NONE);
}
