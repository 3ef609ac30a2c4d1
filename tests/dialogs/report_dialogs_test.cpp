// The bug report and the rule-violation report wizard: what they preset, what they send, and the wizard's hints,
// counters and steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/report_context.h"
#include "appstate/report_time.h"
#include "dialogs/bugreport_dialog.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/report_step1_dialog.h"
#include "dialogs/report_step2_dialog.h"
#include "dialogs/report_step3_dialog.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "platform/wall_clock.h"
#include "tests/dialogs/dialog_scene.h"
#include "world/map.h"
#include "world/player_walk.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

// Drives the reports through the control queue, as the quest log tests do, and collects what would
// go to the server in Sent. The wizard's steps follow one another by messages: a click on Next or
// Previous posts one, and step() opens the dialog for it.
class ReportDialogsTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        SetActionState(ACTIONSTATE_NONE);
        DialogHooks().CreateDialog = DialogFactory::createDialogForGameStep;
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
        // Sending a report sets this time, and a new report soon after it is turned down. Zero
        // keeps a report from an earlier test from blocking the wizard.
        LastReportTime = 0;
    }
    // The position globals are reset too, because the bug report adds them to its message. As in
    // the setup's reverse, the window goes before the hooks and the sender it works with.
    void TearDown() override {
        ModalWindow.reset();
        DialogHooks() = TDialogHooks();
        SetClientMessageSender(nullptr);
        GetControlMessageQueue().clear();
        LastReportTime = 0;
        MapCenterX = MapCenterY = MapCenterZ = 0;
        PreWalkDX = PreWalkDY = 0;
        DialogScene::TearDown();
    }
    // Processes the queue and gives the body if it has the type asked for. An old dialog left in
    // ModalWindow is told from a new one only by that type, so a test that opens the same kind
    // twice resets the window in between.
    template <typename TBody>
    TBody* step() {
        ProcessControlMessages();
        auto* Dialog = dynamic_cast<CGUIModalDialog*>(ModalWindow.get());
        return Dialog != nullptr ? dynamic_cast<TBody*>(Dialog->getDialog()) : nullptr;
    }
    CGUIModalDialog& frame() { return dynamic_cast<CGUIModalDialog&>(*ModalWindow); }
    // Sends the keys to the dialog, which passes them to the focused child. The cast keeps a byte
    // above 127 from becoming a negative key code where char is signed.
    void type(const std::string& Text) {
        for (char Key : Text) frame().handleKey(static_cast<unsigned char>(Key));
    }
    // A report on a name (or a bot) starts at step 1.
    void startNameReport(const char* Name, bool Bot) {
        auto Context = std::make_unique<TReportContext>();
        Context->setName(Name, Bot);
        PostControlMessage(REPORT_RULE_VIOLATION, 0, Context.release());  // the message owns it
    }

    std::vector<TMessage> Sent;
};

TEST_F(ReportDialogsTest, ABugReportPresetsItsCategoryFromWhatCameAlong) {
    // Category is the line expected to be preselected: 3 without a record, 0 with a field, 1 with
    // a console line. The records are allocated once, when the table is built, and given away on
    // posting, so a case cannot be posted twice.
    struct {
        const char* Name;
        TFieldPosition* Field;
        TReportMessageData* Line;
        int Category;
    } Cases[] = {
        {"nothing", nullptr, nullptr, 3},
        {"a field", new TFieldPosition{100, 200, 7}, nullptr, 0},
        {"a console line", nullptr, new TReportMessageData{"Walter", "Nice dya."}, 1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        PostControlMessage(REPORTING, Case.Field, Case.Line);  // the records are the handler's
        auto* Body = step<CBugreportDialog>();
        ASSERT_NE(Body, nullptr);
        EXPECT_STREQ(frame().getCaption(), "Reporting");
        EXPECT_EQ(buttonTexts(frame()), (std::vector<std::string>{"Cancel", "Send"}));
        EXPECT_EQ(Body->getCategories()->getSelectedLine(), Case.Category);
        // Without this, step() could return the body of the case before if the next message opened
        // nothing.
        ModalWindow.reset();
        SetActionState(ACTIONSTATE_NONE);
    }
}

TEST_F(ReportDialogsTest, ABugReportSendsItsTextWithThePlayersPositionOrNothing) {
    MapCenterX = 0x8001, MapCenterY = 0x8002, MapCenterZ = 7;
    PreWalkDX = 1;  // a step east under way
    // An empty text closes the dialog just as "hole" does, but sends nothing.
    for (const std::string& Text : {std::string(), std::string("hole")}) {
        SCOPED_TRACE(Text);
        Sent.clear();
        PostControlMessage(REPORTING, 0, 0);
        auto* Body = step<CBugreportDialog>();
        ASSERT_NE(Body, nullptr);
        Body->getCategories()->selectLine(0);
        frame().handleKey(KEY_ENTER);  // a line break in the text, not Send
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        // Removes the line break that Enter has just put in, so that the text sent is exactly what
        // is typed next.
        Body->getText()->setText("");
        type(Text);
        click(frame(), frame().getOkButton());
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        // The text goes out as its length, 4, in two bytes, low byte first, then its letters. The
        // position follows: x is the map centre plus the step under way, 0x8001 + 1 = 0x8002, sent
        // as 0x02, 0x80; y is 0x8002 unchanged, and the floor 7 takes one byte.
        const std::vector<TMessage> Expected =
            Text.empty() ? std::vector<TMessage>{}
                         : std::vector<TMessage>{{230, 0, 4, 0, 'h', 'o', 'l', 'e', 0x02, 0x80, 0x02, 0x80, 7}};
        EXPECT_EQ(Sent, Expected);
        ModalWindow.reset();
    }
}

TEST_F(ReportDialogsTest, ANameReportWalksThreeStepsAndSendsItsFields) {
    startNameReport("Bob", false);
    auto* Step1 = step<CReportStep1Dialog>();
    ASSERT_NE(Step1, nullptr);
    EXPECT_STREQ(frame().getCaption(), "Report Name");
    EXPECT_EQ(buttonTexts(frame()), (std::vector<std::string>{"Cancel", "Next"}));
    ASSERT_NE(Step1->getHint(), nullptr);
    // Both Enter and Next must leave step 1 open while no reason is selected.
    frame().handleKey(KEY_ENTER);
    click(frame(), frame().getOkButton());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG) << "no reason yet";
    Step1->getReasons()->selectLine(0);
    // The selection event is raised by hand after the line is set. It removes the hint, so
    // getHint() gives nullptr from here on, and fills in the description.
    Step1->handleEvent(CReportStep1Dialog::EVENT_SELECTION);
    EXPECT_EQ(Step1->getHint(), nullptr);
    EXPECT_NE(std::string(Step1->getDescription()->getText()).find("Examples:"), std::string::npos);
    click(frame(), frame().getOkButton());

    auto* Step2 = step<CReportStep2Dialog>();
    ASSERT_NE(Step2, nullptr);
    EXPECT_EQ(buttonTexts(frame()), (std::vector<std::string>{"Cancel", "Next", "Previous"}));
    ASSERT_NE(Step2->getTranslation(), nullptr);
    // The translation has the focus when step 2 opens. Keys typed now would end up there, which is
    // why the comment is clicked first.
    EXPECT_EQ(Step2->getFocused(), Step2->getTranslation());
    EXPECT_STREQ(Step2->getCommentHint()->getLine(0), "Please enter a comment.");
    Step2->getComment()->handleLeftButtonDown(2, 2, 0);  // the comment takes the focus
    Step2->getComment()->handleLeftButtonUp(2, 2, 0);
    type("  ");
    EXPECT_STREQ(Step2->getComment()->getText(), "") << "a blank into the empty comment is dropped";
    type("spam");
    // The limit is 300 characters, and "spam" leaves 300 - 4 = 296. The two blanks before it were
    // dropped and do not count.
    EXPECT_STREQ(Step2->getCommentHint()->getLine(0), "296 characters left");
    click(frame(), frame().getOkButton());

    auto* Step3 = step<CReportStep3Dialog>();
    ASSERT_NE(Step3, nullptr);
    EXPECT_EQ(buttonTexts(frame()), (std::vector<std::string>{"Cancel", "Send", "Previous"}));
    // Read before the click, so a LastReportTime at or after it can only have been set by this
    // report.
    const std::int64_t Before = ReadWallClockSeconds();
    click(frame(), frame().getOkButton());
    // The kind of report, 0 for a name, and the number of the reason come first. Then follow three
    // texts, each led by a two-byte length: "Bob", the comment "spam" and the translation, which
    // was left empty and is sent as 0x00, 0x00.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{242, 0x00, 0x00, 0x03, 0x00, 0x42, 0x6f, 0x62, 0x04, 0x00, 0x73, 0x70, 0x61,
                                            0x6d, 0x00, 0x00}}));
    EXPECT_GE(LastReportTime, Before);

    // The next report within the pause opens nothing.
    startNameReport("Bob", false);
    // The window may still hold step 3 or nothing; either way there is no step 1, which shows that
    // the report was turned down.
    EXPECT_EQ(step<CReportStep1Dialog>(), nullptr);
}

TEST_F(ReportDialogsTest, PreviousKeepsWhatWasEntered) {
    startNameReport("Bob", false);
    auto* Step1 = step<CReportStep1Dialog>();
    ASSERT_NE(Step1, nullptr);
    // Any line but the first will do here: a reason that was lost and fell back to 0 or -1 would
    // then be noticed.
    Step1->getReasons()->selectLine(4);
    Step1->handleEvent(CReportStep1Dialog::EVENT_SELECTION);
    click(frame(), frame().getOkButton());
    auto* Step2 = step<CReportStep2Dialog>();
    ASSERT_NE(Step2, nullptr);
    // Goes into the translation, which has the focus without a click.
    type("kein Spam");
    click(frame(), frame().getThirdButton());
    Step1 = step<CReportStep1Dialog>();
    ASSERT_NE(Step1, nullptr);
    EXPECT_EQ(Step1->getReasons()->getSelectedLine(), 4);
    EXPECT_STRNE(Step1->getDescription()->getText(), "");
    // Next works without a new selection event, so the restored reason counts as chosen.
    click(frame(), frame().getOkButton());
    Step2 = step<CReportStep2Dialog>();
    ASSERT_NE(Step2, nullptr);
    EXPECT_STREQ(Step2->getTranslation()->getText(), "kein Spam");
    frame().handleKey(KEY_ESCAPE);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(Sent.empty());
}

TEST_F(ReportDialogsTest, TheCommentCountsDownAndStopsAtItsLimit) {
    startNameReport("Bob", false);
    auto* Step1 = step<CReportStep1Dialog>();
    ASSERT_NE(Step1, nullptr);
    Step1->getReasons()->selectLine(0);
    Step1->handleEvent(CReportStep1Dialog::EVENT_SELECTION);
    click(frame(), frame().getOkButton());
    auto* Step2 = step<CReportStep2Dialog>();
    ASSERT_NE(Step2, nullptr);
    Step2->getComment()->handleLeftButtonDown(2, 2, 0);
    Step2->getComment()->handleLeftButtonUp(2, 2, 0);
    type("a");
    EXPECT_STREQ(Step2->getCommentHint()->getLine(0), "299 characters left");
    // One character is in already, so 299 of the 310 fit and the last 11 are dropped, which leaves
    // 300 characters and a count of 0.
    type(std::string(310, 'b'));
    EXPECT_EQ(std::strlen(Step2->getComment()->getText()), 300u);
    EXPECT_STREQ(Step2->getCommentHint()->getLine(0), "0 characters left");
    // The comment is copied into the report while it is typed, before Next is pressed. Its buffer
    // needs room for 301 bytes, the end mark included.
    EXPECT_EQ(std::strlen(GetCurrentReportContext()->Report->Comment), 300u);
}

TEST_F(ReportDialogsTest, ABotReportTakesNoTranslation) {
    startNameReport("Bob", true);
    auto* Step1 = step<CReportStep1Dialog>();
    ASSERT_NE(Step1, nullptr);
    EXPECT_STREQ(frame().getCaption(), "Report Bot/Macro");
    Step1->getReasons()->selectLine(0);
    Step1->handleEvent(CReportStep1Dialog::EVENT_SELECTION);
    click(frame(), frame().getOkButton());
    auto* Step2 = step<CReportStep2Dialog>();
    ASSERT_NE(Step2, nullptr);
    EXPECT_EQ(Step2->getTranslation(), nullptr);
    // With no translation field the comment has the focus from the start, so the text can be typed
    // without clicking it.
    EXPECT_EQ(Step2->getFocused(), Step2->getComment());
    type("macro");
    click(frame(), frame().getOkButton());
    ASSERT_NE(step<CReportStep3Dialog>(), nullptr);
    click(frame(), frame().getOkButton());
    EXPECT_EQ(Sent, (std::vector<TMessage>{{242, 2, 13, 3, 0, 'B', 'o', 'b', 5, 0, 'm', 'a', 'c', 'r', 'o'}}));
}

TEST_F(ReportDialogsTest, AStatementReportShowsTheStatementAndSendsItsIdentifier) {
    // Built here because startNameReport() can only set a name. release() hands the context to the
    // message, as it does there.
    auto Context = std::make_unique<TReportContext>();
    Context->setStatement(0x01020304, "Bob", "buy gold here");
    PostControlMessage(REPORT_RULE_VIOLATION, 0, Context.release());
    auto* Step1 = step<CReportStep1Dialog>();
    ASSERT_NE(Step1, nullptr);
    EXPECT_STREQ(frame().getCaption(), "Report Statement");
    Step1->getReasons()->selectLine(0);
    Step1->handleEvent(CReportStep1Dialog::EVENT_SELECTION);
    click(frame(), frame().getOkButton());
    auto* Step2 = step<CReportStep2Dialog>();
    ASSERT_NE(Step2, nullptr);
    Step2->getComment()->handleLeftButtonDown(2, 2, 0);
    Step2->getComment()->handleLeftButtonUp(2, 2, 0);
    type("x");
    click(frame(), frame().getOkButton());
    ASSERT_NE(step<CReportStep3Dialog>(), nullptr);
    click(frame(), frame().getOkButton());
    // Kind 1 keeps the translation, empty here as 0, 0, and adds the statement's identifier at the
    // end, low byte first: 0x01020304 becomes 4, 3, 2, 1.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{242, 1, 5, 3, 0, 'B', 'o', 'b', 1, 0, 'x', 0, 0, 4, 3, 2, 1}}));
}
}  // namespace
