// What the dialog creators compose themselves before their bodies exist: the guard of the amount dialog, the mode
// and header of a text object, the preset of the bug report, and the rule-violation report's steps and refusal.
#pragma once
#include <cstdint>
#include <string>

// Whether the amount dialog opens for a dragged stack: a known type and 1 to 100 objects. When it does not, the
// action state goes back to none and nothing is shown.
bool MoveObjectsAllowed(int Type, int Count);

// Whether a text object can be edited: its type is writable, or writable once and the text is still empty.
bool IsTextEditable(int ObjectType, const std::string& Text);
// The lines above the text of a text object; Author and Date may be empty.
std::string TextObjectHeader(bool Editable, const std::string& Text, const std::string& Author,
                             const std::string& Date);

// The category line the bug report opens with: 0 ("Map") for a map position with x above 0, else 1 ("Typo") when
// a text came along, else -1 (none).
int BugReportPresetLine(int X, const std::string& FirstText);

// The report wizard's step, clamped into 0 to 4.
int ClampReportStep(int Step);
// The step a report message opens, 1 to 3: step 0 with a report context starts a new report at step 1. 0 when it
// opens nothing: step 0 without a context, or a step that has no body.
int ReportStepToOpen(int Step, bool ContextCame);
// A report within 600 seconds of the last one (either way) is refused with an info message; answers whether it was.
bool RefuseEarlyReport(std::int64_t Now);
// The wizard's caption by the report's kind.
const char* ReportCaption(int Kind);

constexpr const char* REPORT_REFUSED_TEXT =
    "Report failed. Please wait a few minutes before you report again as your previous report is currently still "
    "processed.";
