/*
 * Checks the decisions taken before certain dialogs open: whether a stack can be moved, what
 * header a text object gets, which bug report line is preset, and which rule violation report step
 * opens or is refused. Most of them are plain functions tried with tables of cases. The last test
 * sends whole messages through DialogFactory, where the step, the waiting time and the report
 * context come together. Action state, last report time, talkboxes and clock are global and are
 * put back at the end of the tests that change them.
 */
#include "dialogs/composed_dialogs.h"

#include <string>

#include "appstate/action_state.h"
#include "appstate/preferences.h"
#include "appstate/report_context.h"
#include "appstate/report_time.h"
#include "chat/speech_bubble.h"
#include "chat/talk_mode.h"
#include "dialogs/dialog_factory.h"
#include "platform/wall_clock.h"
#include "tests/dialogs/dialog_scene.h"

namespace {
TEST(ComposedDialogs, MoveObjectsOpensOnlyForAStackOfOneToAHundred) {
    const struct {
        int Type, Count;
        bool Opens;
    } Cases[] = {{3031, 1, true}, {3031, 100, true}, {3031, 0, false}, {3031, 101, false}, {0, 5, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Type) + " x " + std::to_string(Case.Count));
        // Any state other than ACTIONSTATE_NONE would do: a refused move has to reset it, while an
        // allowed one leaves it alone.
        SetActionState(static_cast<EActionState>(6));
        EXPECT_EQ(MoveObjectsAllowed(Case.Type, Case.Count), Case.Opens);
        EXPECT_EQ(GetActionState() == ACTIONSTATE_NONE, !Case.Opens);
    }
    SetActionState(ACTIONSTATE_NONE);
}

// An empty text hides author and date, and a date appears only together with an author. The
// sentence adds its own full stop, so "1.1." ends in two. Uncut, the header for the author of 400
// letters would have 436 characters.
TEST(ComposedDialogs, TextObjectHeaderFollowsModeAuthorAndDate) {
    const struct {
        bool Editable;
        const char *Text, *Author, *Date, *Header;
    } Cases[] = {
        {false, "", "Ann", "today", "It is empty."},
        {false, "x", "Ann", "1.1.", "You read the following, written by\nAnn\non 1.1.."},
        {false, "x", "Ann", "", "You read the following, written by\nAnn."},
        {false, "x", "", "1.1.", "You read the following."},
        {true, "", "Ann", "1.1.", "It is currently empty.\nYou can enter new text."},
        {true, "x", "Ann", "1.1.", "You read the following, written by\nAnn\non 1.1..\nYou can enter new text."},
        {true, "x", "Ann", "", "You read the following, written by\nAnn.\nYou can enter new text."},
        {true, "x", "", "", "You read the following.\nYou can enter new text."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Header);
        EXPECT_EQ(TextObjectHeader(Case.Editable, Case.Text, Case.Author, Case.Date), Case.Header);
    }
    // A long author is cut to the header's 256 bytes, never past them.
    EXPECT_EQ(TextObjectHeader(false, "x", std::string(400, 'a'), "").size(), 255u);
}

TEST(ComposedDialogs, BugReportPresetsMapBeforeTypo) {
    // A positive first argument wins even if a typo text is given. With 0 or -1 the typo decides,
    // and -1 means that no line is preset.
    EXPECT_EQ(BugReportPresetLine(100, "typo"), 0);
    EXPECT_EQ(BugReportPresetLine(0, "typo"), 1);
    EXPECT_EQ(BugReportPresetLine(0, ""), -1);
    EXPECT_EQ(BugReportPresetLine(-1, ""), -1);
}

// The info bubble measures its lines with the fonts.
using ReportRefusal = DialogScene;

TEST_F(ReportRefusal, AReportWithinTenMinutesOfTheLastIsRefused) {
    Preferences = TPreferences();
    const struct {
        std::int64_t Last, Now;
        bool Refused;
    } Cases[] = {{1000, 1599, true}, {1000, 1600, false}, {1599, 1000, true}, {0, 1000, false}, {1000, 1000, true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Last) + " -> " + std::to_string(Case.Now));
        // Bubbles of the previous case would otherwise be counted below.
        ClearTalkboxes();
        LastReportTime = Case.Last;
        EXPECT_EQ(RefuseEarlyReport(Case.Now), Case.Refused);
        ASSERT_EQ(GetNumberOfTalkboxes(), Case.Refused ? 1 : 0);
        if (!Case.Refused) continue;
        // Talkboxes are numbered from 1, so this is the only one.
        EXPECT_EQ(GetTalkboxMode(1), TALK_INFO_MESSAGE);
        std::string Shown;
        // The bubble breaks its text into lines, so they are joined with spaces again before the
        // comparison.
        for (int Line = 0; Line < GetTalkboxLineCount(1); ++Line)
            Shown += std::string(Line ? " " : "") + GetTalkboxLine(1, Line);
        EXPECT_EQ(Shown, REPORT_REFUSED_TEXT);
    }
    ClearTalkboxes();
    LastReportTime = 0;

    // Steps are limited to 0 to 4.
    const struct { int Step, Clamped; } Steps[] = {{-3, 0}, {0, 0}, {3, 3}, {9, 4}};
    for (const auto& Step : Steps) EXPECT_EQ(ClampReportStep(Step.Step), Step.Clamped) << Step.Step;
    EXPECT_STREQ(ReportCaption(0), "Report Name");
    EXPECT_STREQ(ReportCaption(1), "Report Statement");
    EXPECT_STREQ(ReportCaption(2), "Report Bot/Macro");
    EXPECT_STREQ(ReportCaption(5), "Report Rule Violation");
}

TEST(ComposedDialogs, AReportMessageOpensOnlyAStepWithABody) {
    // A step below 1 opens step 1 if a context came with it and nothing otherwise, and steps from
    // 4 on open nothing; 0 as a result means no dialog.
    const struct {
        int Step;
        bool ContextCame;
        int Opens;
    } Cases[] = {{-3, true, 1}, {0, true, 1},  {0, false, 0}, {-1, false, 0}, {1, false, 1},
                 {2, true, 2},  {3, false, 3}, {4, true, 0},  {9, false, 0}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Step) + (Case.ContextCame ? " with a context" : ""));
        EXPECT_EQ(ReportStepToOpen(Case.Step, Case.ContextCame), Case.Opens);
    }
}

TEST_F(ReportRefusal, TheReportRowRefusesEarlyReportsAndOpensNothingWithoutAReport) {
    Preferences = TPreferences();
    // With the clock held at 100000, a last report at 99500 is 500 seconds old and too early,
    // while one at 99400 is exactly 600 old and no longer refused.
    SetWallClockForTests([] { return std::int64_t{100000}; });
    // An empty context, as a context menu could hand over: it becomes the current one, but no report is made of it.
    const struct {
        int Step;
        bool ContextCame;
        std::int64_t Last;
        bool Refused;
    } Cases[] = {
        {0, true, 99500, true}, {2, false, 99500, true}, {0, false, 99500, false},
        {4, false, 99500, false}, {0, true, 0, false},   {3, false, 99400, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Step) + " after " + std::to_string(Case.Last));
        ClearTalkboxes();
        LastReportTime = Case.Last;
        auto* Context = Case.ContextCame ? new TReportContext() : nullptr;  // the message owns it
        CMessageQueue::TMessageData Message{REPORT_RULE_VIOLATION, Case.Step, Context};
        // No dialog comes back in any case, so the bubble alone tells a refusal from a message
        // that opens nothing.
        EXPECT_EQ(DialogFactory::createDialog({&Message}), nullptr);
        EXPECT_EQ(GetNumberOfTalkboxes(), Case.Refused ? 1 : 0);
        EXPECT_EQ(Message.Data2, TDataWord()) << "the context is taken";
        if (Case.ContextCame) {
            // This holds for the refused case as well: ownership passes from the message to the
            // current context before the outcome matters, and the emptied Data2 keeps it from
            // having two owners.
            EXPECT_EQ(GetCurrentReportContext(), Context);
        }
    }
    ClearTalkboxes();
    LastReportTime = 0;
    // Takes the pinned clock away again, so that later tests do not run at 100000.
    SetWallClockForTests({});
}
}  // namespace
