/*
 * Builds modal dialogs by one pattern: a creator makes the body, NewFrameAround takes it over and
 * gives back the frame together with a typed pointer to the body, and the buttons are then aimed
 * at that pointer with event numbers the body knows. Help differs, as its Ok goes to the frame
 * itself. The report creator picks one of three bodies and shares the button code among them.
 */
#include "dialogs/player_aid_factories.h"

#include <memory>

#include "appstate/report_context.h"
#include "dialogs/bugreport_dialog.h"
#include "dialogs/composed_dialogs.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/help_menu.h"
#include "dialogs/ignore_list_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/quest_line_dialog.h"
#include "dialogs/quest_log_dialog.h"
#include "dialogs/report_step1_dialog.h"
#include "dialogs/report_step2_dialog.h"
#include "dialogs/report_step3_dialog.h"
#include "foundation/error.h"
#include "gui/listbox.h"

CGUIModalDialog* DialogFactory::createReportingDialog(int x, int y, int z, const std::string& Text1,
                                                      const std::string& Text2) try {
    const int Preset = BugReportPresetLine(x, Text1);
    // The preset line decides what the body is given: 0 passes the map position alone, 1 passes
    // the two texts alone, and any other value passes neither.
    auto Body = Preset == 0   ? std::make_unique<CBugreportDialog>(x, y, z, "", "")
                : Preset == 1 ? std::make_unique<CBugreportDialog>(0, 0, 0, Text1, Text2)
                              : std::make_unique<CBugreportDialog>(0, 0, 0, "", "");
    // A negative preset leaves the category as the body's constructor set it. This has to happen
    // before the move below, which empties Body.
    if (Preset >= 0) Body->getCategories()->selectLine(Preset);
    CBugreportDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog = NewFrameAround("Reporting", std::move(Body), Receiver);
    Dialog->setOkButton("Send", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CBugreportDialog::EVENT_SEND);
    // Put in after setOkButton, so that no Enter target from that call remains.
    Dialog->EnterTarget = CGUIEventTarget();
    return Dialog;
}
PASS_ON(x, y)

CGUIModalDialog* DialogFactory::createIgnoreListDialog() try {
    CIgnoreListDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog =
        NewFrameAround("Edit Ignore List and White List", std::make_unique<CIgnoreListDialog>(), Receiver);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CIgnoreListDialog::EVENT_OK);
    Dialog->EnterTarget = CGUIEventTarget();
    Dialog->setCancelButton("Cancel", Receiver, 2);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createQuestLogDialog(int Selected) try {
    CQuestLogDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog = NewFrameAround("Quest Log", std::make_unique<CQuestLogDialog>(Selected), Receiver);
    Dialog->setOkButton("Show", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CQuestLogDialog::EVENT_SHOW);
    Dialog->EnterTarget = CGUIEventTarget();
    Dialog->setCancelButton("Close", Receiver, CQuestLogDialog::EVENT_CLOSE);
    return Dialog;
}
PASS_ON(Selected)

CGUIModalDialog* DialogFactory::createQuestLineDialog(int QuestLine) try {
    CQuestLineDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog = NewFrameAround("Quest Line", std::make_unique<CQuestLineDialog>(QuestLine), Receiver);
    Dialog->setOkButton("Back", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CQuestLineDialog::EVENT_BACK);
    Dialog->EnterTarget = CGUIEventTarget();
    Dialog->setCancelButton(nullptr, nullptr, 0);
    return Dialog;
}
PASS_ON(QuestLine)

CGUIModalDialog* DialogFactory::createHelpDialog() try {
    CHelpMenu* Receiver = nullptr;
    CGUIModalDialog* Dialog = NewFrameAround("Help", std::make_unique<CHelpMenu>(OpenWebAddress), Receiver);
    // Event 1 goes to the frame and not to the body, and unlike in the other creators the Enter
    // target is not replaced afterwards.
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Dialog, 1);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createReportStepDialog(int Step) try {
    TReportContext* Context = GetCurrentReportContext();
    if (Context == nullptr) return nullptr;
    // A report the context already holds is used again, so what one step wrote into it is there
    // for the next step and for a step back.
    TReport* Report = Context->Report != nullptr ? Context->Report.get() : Context->createReport();
    if (Report == nullptr) return nullptr;
    const char* Caption = ReportCaption(Report->getKind());
    // The common base type lets one set of button calls serve the three body types.
    CGUIComponent* Receiver = nullptr;
    CGUIModalDialog* Dialog = nullptr;
    if (Step == 1) {
        CReportStep1Dialog* Body = nullptr;
        Dialog = NewFrameAround(Caption, std::make_unique<CReportStep1Dialog>(Report), Body);
        Receiver = Body;
    } else if (Step == 2) {
        CReportStep2Dialog* Body = nullptr;
        Dialog = NewFrameAround(Caption, std::make_unique<CReportStep2Dialog>(Report), Body);
        Receiver = Body;
    } else if (Step == 3) {
        CReportStep3Dialog* Body = nullptr;
        Dialog = NewFrameAround(Caption, std::make_unique<CReportStep3Dialog>(Report), Body);
        Receiver = Body;
    } else {
        // An unknown step is refused before any frame exists, so there is nothing to free.
        return nullptr;
    }
    // Step 1 has nothing before it, so "Previous" is set from step 2 on.
    if (Step >= 2)
        Dialog->setThirdButton("Previous", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, REPORT_EVENT_PREVIOUS);
    if (Step == 1) Dialog->setOkButton(nullptr, 0, 0, nullptr, 0);
    // Step 3 changes only the caption; the event stays REPORT_EVENT_NEXT, and the body that
    // receives it decides what it means.
    Dialog->setOkButton(Step == 3 ? "Send" : "Next", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, REPORT_EVENT_NEXT);
    Dialog->EnterTarget = CGUIEventTarget();
    Dialog->setCancelButton("Cancel", Receiver, REPORT_EVENT_CANCEL);
    return Dialog;
}
PASS_ON(Step)
