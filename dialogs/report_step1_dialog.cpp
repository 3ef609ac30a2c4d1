/*
 * Lets the player pick a reason and writes the pick straight into the report. The constructor
 * fills the list from the report and, when a reason was chosen before, selects it and shows its
 * text. From then on a selection event updates the description, the report and the hint in turn,
 * and REPORT_EVENT_NEXT leads to step 2 only once a reason is selected.
 */
#include "dialogs/report_step1_dialog.h"

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/report_context.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/decorate_line.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int REPORT_STEP1_BODY_WIDTH = 512, REPORT_STEP1_BODY_HEIGHT = 356;
constexpr int REPORT_STEP1_HEADER_HEIGHT = 28, REPORT_STEP1_LINE_Y = 32, REPORT_STEP1_LIST_Y = 40, HINT_HEIGHT = 14,
              REPORT_STEP1_DESCRIPTION_HEIGHT = 146;
// The layout is worked out from the bottom up: the description starts at 210, the hint at 192, and
// the list gets the 148 pixels from 40 to 188, with 4 between neighbours.
constexpr int REPORT_STEP1_DESCRIPTION_Y = REPORT_STEP1_BODY_HEIGHT - REPORT_STEP1_DESCRIPTION_HEIGHT;
constexpr int HINT_Y = REPORT_STEP1_DESCRIPTION_Y - HINT_HEIGHT - 4;
constexpr int REPORT_STEP1_LIST_HEIGHT = HINT_Y - 4 - REPORT_STEP1_LIST_Y;
constexpr int REPORT_STEP1_DESCRIPTION_LENGTH = 1024;
constexpr const char* REPORT_STEP1_HEADER = "Step 1 of 3:\nPlease select the Olvek Rule which is violated.";
}  // namespace

CReportStep1Dialog::CReportStep1Dialog(TReport* _Report) try : Report(_Report) {
    CHECK_AS(Report != nullptr, "Report!=NULL");
    setSize(REPORT_STEP1_BODY_WIDTH, REPORT_STEP1_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, REPORT_STEP1_HEADER, false, 0, 0, REPORT_STEP1_BODY_WIDTH,
                                      REPORT_STEP1_HEADER_HEIGHT));
    auto* Line = new CGUIDecorateLine(true);
    appendChild(Line);
    placeChildSized(Line, 0, REPORT_STEP1_LINE_Y, REPORT_STEP1_BODY_WIDTH, 2);
    Reasons = new CGUIListbox(0, REPORT_STEP1_LIST_Y, REPORT_STEP1_BODY_WIDTH, REPORT_STEP1_LIST_HEIGHT, this,
                              EVENT_SELECTION, nullptr, 0, true);
    appendChild(Reasons);
    // The list lines follow the order of the reasons, so a line number can be stored as
    // SelectedReason unchanged.
    for (int Reason = 0; Reason < Report->getNumberOfReasons(); ++Reason)
        Reasons->addLine(Report->getReasons()[Reason].Title, LINE_STYLE);
    Description = new CGUIEditArea(REPORT_STEP1_DESCRIPTION_LENGTH, true);
    appendChild(Description);
    placeChildSized(Description, 0, REPORT_STEP1_DESCRIPTION_Y, REPORT_STEP1_BODY_WIDTH,
                    REPORT_STEP1_DESCRIPTION_HEIGHT);
    // Needs both the list and Description in place, since showReason writes into the latter.
    if (Report->isReasonSelected()) {
        Reasons->selectLine(Report->SelectedReason);
        showReason(Report->SelectedReason);
    }
    updateHint();
}
PASS_ON()

void CReportStep1Dialog::showReason(int Reason) {
    Description->replaceText(Report->getReasons()[Reason].Description, false);
}

void CReportStep1Dialog::updateHint() {
    if (Report->isReasonSelected()) {
        if (Hint != nullptr) deleteChild(Hint);
        // The null tells later calls that there is no hint to delete. The other branch adds one
        // only when none is there, so calling this again without a change in the report does
        // nothing.
        Hint = nullptr;
    } else if (Hint == nullptr) {
        Hint = new CGUITextRectangle(LABEL_STYLE, "Please select a reason.", false, 0, HINT_Y, REPORT_STEP1_BODY_WIDTH,
                                     HINT_HEIGHT);
        appendChild(Hint);
    }
}

void CReportStep1Dialog::handleKey(int) {}

void CReportStep1Dialog::handleEvent(int Event) {
    switch (Event) {
        case EVENT_SELECTION: {
            const int Line = Reasons->getSelectedLine();
            if (Line < 0) break;
            showReason(Line);
            // Stored before updateHint, which reads the report and not the list.
            Report->SelectedReason = Line;
            updateHint();
            break;
        }
        case REPORT_EVENT_NEXT:
            if (!Report->isReasonSelected()) break;
            PostControlMessage(REPORT_RULE_VIOLATION, 2, 0);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case REPORT_EVENT_CANCEL:
            // Cancel only closes; the reason already written into the report is not taken back.
            SetActionState(ACTIONSTATE_NONE);
            break;
        default:
            break;
    }
}
