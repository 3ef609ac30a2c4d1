/*
 * Makes the decisions that come before certain dialogs open, mostly from the arguments alone.
 * MoveObjectsAllowed and RefuseEarlyReport also act when they refuse: the first resets the action
 * state, the second tells the player. Their answers point in opposite directions, since true lets
 * the amount dialog open but stops a report. RefuseEarlyReport only reads LastReportTime and does
 * not set it.
 */
#include "dialogs/composed_dialogs.h"

#include <cstdlib>

#include "appstate/action_state.h"
#include "appstate/report_time.h"
#include "chat/speech_bubble.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "world/object_types.h"

namespace {
constexpr int COMPOSED_DIALOGS_HEADER_SIZE = 256;
constexpr int MAXIMUM_MOVE_COUNT = 100;
constexpr std::int64_t REPORT_PAUSE_SECONDS = 600;
constexpr int FIRST_REPORT_STEP = 1;
constexpr int LAST_REPORT_STEP = 3;  // the last step with a body
constexpr const char* READ_BY = "You read the following, written by";
constexpr const char* READ = "You read the following.";
constexpr const char* ENTER_NEW = "You can enter new text.";
}  // namespace

bool MoveObjectsAllowed(int Type, int Count) {
    if (Type != 0 && In(Count, 1, MAXIMUM_MOVE_COUNT)) return true;
    SetActionState(ACTIONSTATE_NONE);
    return false;
}

// A write-once object therefore turns read-only as soon as it holds any text.
bool IsTextEditable(int ObjectType, const std::string& Text) {
    return GetObjectFlag(ObjectType, WRITE) || (GetObjectFlag(ObjectType, WRITEONCE) && Text.empty());
}

std::string TextObjectHeader(bool Editable, const std::string& Text, const std::string& Author,
                             const std::string& Date) {
    // The bounded calls cut a header with a very long author or date to fit these 256 bytes. A
    // date without an author is not shown: the text then gets the plain line.
    char Header[COMPOSED_DIALOGS_HEADER_SIZE] = {};
    const char* A = Author.c_str();
    const char* D = Date.c_str();
    if (!Editable) {
        if (Text.empty())
            CopyBounded(Header, "It is empty.", sizeof(Header));
        else if (!Author.empty() && !Date.empty())
            FormatBounded(Header, sizeof(Header), "%s\n%s\non %s.", READ_BY, A, D);
        else if (!Author.empty())
            FormatBounded(Header, sizeof(Header), "%s\n%s.", READ_BY, A);
        else
            CopyBounded(Header, READ, sizeof(Header));
    } else {
        if (Text.empty())
            FormatBounded(Header, sizeof(Header), "%s\n%s", "It is currently empty.", ENTER_NEW);
        else if (!Author.empty() && !Date.empty())
            FormatBounded(Header, sizeof(Header), "%s\n%s\non %s.\n%s", READ_BY, A, D, ENTER_NEW);
        else if (!Author.empty())
            FormatBounded(Header, sizeof(Header), "%s\n%s.\n%s", READ_BY, A, ENTER_NEW);
        else
            FormatBounded(Header, sizeof(Header), "%s\n%s", READ, ENTER_NEW);
    }
    return Header;
}

int BugReportPresetLine(int X, const std::string& FirstText) {
    // A map position wins over a text: x = 5 with a text gives 0, x = 0 with the same text gives
    // 1.
    if (X > 0) return 0;
    return FirstText.empty() ? -1 : 1;
}

int ClampReportStep(int Step) { return Step < 0 ? 0 : Step > 4 ? 4 : Step; }

int ReportStepToOpen(int Step, bool ContextCame) {
    const int Clamped = ClampReportStep(Step);
    // Step 0 with a context gives 1. Step 9 is clamped to 4, which has no body, and so gives 0.
    if (Clamped == 0) return ContextCame ? FIRST_REPORT_STEP : 0;
    return Clamped <= LAST_REPORT_STEP ? Clamped : 0;
}

bool RefuseEarlyReport(std::int64_t Now) {
    const std::int64_t Since = Now - LastReportTime;
    // The distance counts in both directions: 599 seconds are refused and 600 pass, and a clock
    // set back by an hour gives -3600, which passes too.
    if ((Since < 0 ? -Since : Since) >= REPORT_PAUSE_SECONDS) return false;
    SetInfoTalkbox(TALK_INFO_MESSAGE, REPORT_REFUSED_TEXT);
    // The refusal also goes to the server messages' text, when that buffer exists.
    if (CTextBuffer* Buffer = GetServerMessagesTextBuffer(); Buffer != nullptr)
        AddTalkToTextBuffer(Buffer, 0, REPORT_REFUSED_TEXT, TALK_INFO_MESSAGE, nullptr, 0);
    return true;
}

const char* ReportCaption(int Kind) {
    switch (Kind) {
        case 0:
            return "Report Name";
        case 1:
            return "Report Statement";
        case 2:
            return "Report Bot/Macro";
        default:
            return "Report Rule Violation";
    }
}
