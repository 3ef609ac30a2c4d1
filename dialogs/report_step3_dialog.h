// The last step of a rule-violation report: everything entered, read-only, and Send.
#pragma once
#include "gui/composite.h"

class TReport;

class CReportStep3Dialog : public CGUIComposite {
public:
    // The report outlives the dialog: the current report context holds it.
    explicit CReportStep3Dialog(TReport* Report);
    ~CReportStep3Dialog() override;
    // Ignores every key, Enter included.
    void handleKey(int Key) override;
    // Send sends the report and records the time, Previous goes back to the details; every event closes.
    void handleEvent(int Event) override;

private:
    // A label with its value to the right; a multi-line value gets a read-only area of Height. Answers the y below.
    int addRow(const char* Label, const char* Value, int y, int Height);

    TReport* Report = nullptr;
};
