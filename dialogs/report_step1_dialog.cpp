#include "dialogs/report_step1_dialog.h"

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/report_context.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/decorate_line.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int BODY_WIDTH = 512, BODY_HEIGHT = 356;
constexpr int HEADER_HEIGHT = 28, LINE_Y = 32, LIST_Y = 40, HINT_HEIGHT = 14, DESCRIPTION_HEIGHT = 146;
constexpr int DESCRIPTION_Y = BODY_HEIGHT - DESCRIPTION_HEIGHT;
constexpr int HINT_Y = DESCRIPTION_Y - HINT_HEIGHT - 4;
constexpr int LIST_HEIGHT = HINT_Y - 4 - LIST_Y;
constexpr int DESCRIPTION_LENGTH = 1024;
constexpr TTextStyle LABEL_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr TTextStyle LINE_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr const char* HEADER = "Step 1 of 3:\nPlease select the Olvek Rule which is violated.";
}  // namespace

CReportStep1Dialog::CReportStep1Dialog(TReport* _Report) try : Report(_Report) {
    CHECK_AS(Report != nullptr, "Report!=NULL");
    setSize(BODY_WIDTH, BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, HEADER, false, 0, 0, BODY_WIDTH, HEADER_HEIGHT));
    auto* Line = new CGUIDecorateLine(true);
    appendChild(Line);
    placeChildSized(Line, 0, LINE_Y, BODY_WIDTH, 2);
    Reasons = new CGUIListbox(0, LIST_Y, BODY_WIDTH, LIST_HEIGHT, this, EVENT_SELECTION, nullptr, 0, true);
    appendChild(Reasons);
    for (int Reason = 0; Reason < Report->getNumberOfReasons(); ++Reason)
        Reasons->addLine(Report->getReasons()[Reason].Title, LINE_STYLE);
    Description = new CGUIEditArea(DESCRIPTION_LENGTH, true);
    appendChild(Description);
    placeChildSized(Description, 0, DESCRIPTION_Y, BODY_WIDTH, DESCRIPTION_HEIGHT);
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
        Hint = nullptr;
    } else if (Hint == nullptr) {
        Hint = new CGUITextRectangle(LABEL_STYLE, "Please select a reason.", false, 0, HINT_Y, BODY_WIDTH, HINT_HEIGHT);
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
            SetActionState(ACTIONSTATE_NONE);
            break;
        default:
            break;
    }
}
