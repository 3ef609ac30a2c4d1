// The first step of a rule-violation report: the rule that was violated, with its description.
#pragma once
#include "gui/composite.h"

class CGUIEditArea;
class CGUIListbox;
class CGUITextRectangle;
class TReport;

// The wizard's events, sent by the frame's buttons to the step bodies.
enum : int { REPORT_EVENT_CANCEL = 2, REPORT_EVENT_NEXT = 405, REPORT_EVENT_PREVIOUS = 804 };

class CReportStep1Dialog : public CGUIComposite {
public:
    enum : int { EVENT_SELECTION = 11 };

    // The report outlives the dialog: the current report context holds it.
    explicit CReportStep1Dialog(TReport* Report);
    // Ignores every key, Enter included.
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    CGUIListbox* getReasons() const { return Reasons; }
    CGUIEditArea* getDescription() const { return Description; }
    // Null once a reason is selected.
    const CGUITextRectangle* getHint() const { return Hint; }

private:
    void showReason(int Reason);
    void updateHint();

    TReport* Report = nullptr;
    CGUIListbox* Reasons = nullptr;  // children
    CGUIEditArea* Description = nullptr;
    CGUITextRectangle* Hint = nullptr;
};
