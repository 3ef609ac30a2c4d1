// The quest log, the reports, the ignore list and the help menu in the whole client against the test server: the
// server's quests listed and a quest line's missions shown, a statement report and a bug report in the server's
// log with their fields, an ignored player's say dropped, and "Tutor Help" opening the help channel.
#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "appstate/quest_log.h"
#include "appstate/report_context.h"
#include "appstate/report_time.h"
#include "chat/ignore_list.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "dialogs/bugreport_dialog.h"
#include "dialogs/help_menu.h"
#include "dialogs/ignore_list_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/quest_line_dialog.h"
#include "dialogs/quest_log_dialog.h"
#include "dialogs/report_step1_dialog.h"
#include "dialogs/report_step2_dialog.h"
#include "dialogs/report_step3_dialog.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "panels/console_tab.h"
#include "panels/console_tab_window.h"
#include "panels/console_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/dialogs/open_dialog.h"
#include "world/map.h"

namespace {
// Copies the texts in list order, so that one comparison checks the number, the wording and the
// order of the lines.
std::vector<std::string> Lines(CGUIListbox& List) {
    std::vector<std::string> Texts;
    for (int Line = 0; Line < List.getNumberOfLines(); ++Line) Texts.push_back(List.getLineText(Line));
    return Texts;
}

// The statement id of the last line Bob said in the local chat, 0 when he said none.
std::uint32_t LastBobStatement(std::string* Text = nullptr) {
    // The walk does not stop at a match: each later line of Bob's overwrites the id and the text,
    // so both belong to the same, last line. Text stays untouched when he said nothing.
    std::uint32_t Found = 0;
    for (CTextLine* Line = GetDefaultTextBuffer()->getFirstLine(); Line != nullptr; Line = Line->Next)
        if (std::string(Line->getSpeaker()) == "Bob") {
            Found = Line->getStatementID();
            if (Text != nullptr) *Text = Line->getText();
        }
    return Found;
}

// Compares the whole text of a line, whoever said it: "hi bob" is not found inside a longer line.
bool DefaultBufferHas(const std::string& Text) {
    for (CTextLine* Line = GetDefaultTextBuffer()->getFirstLine(); Line != nullptr; Line = Line->Next)
        if (Text == Line->getText()) return true;
    return false;
}

// The server's log lines that name the message, for a failure's text.
std::string LogLinesOf(const std::string& Log, const std::string& Name) {
    std::string Lines;
    // Start moves to just behind each newline. A last line without one ends at the log's size: for
    // "a\nb", Start is 0, then 2, then 4, which ends the loop.
    for (std::size_t Start = 0, End = 0; Start < Log.size(); Start = End + 1) {
        End = Log.find('\n', Start);
        if (End == std::string::npos) End = Log.size();
        // The search runs through the rest of the log, so a hit counts only when it lies before
        // this line's end; npos is larger than any End. The extra character keeps the newline.
        if (Log.find(Name, Start) < End) Lines += Log.substr(Start, End - Start + 1);
    }
    return Lines;
}

// The tests mix two ways of input: clickOn and say go through the window as a player's would,
// while selectLine and handleEvent reach a dialog directly where the way there is not what is
// tested.
class TPlayerAidSession : public TDemoSession {
protected:
    // The report test leaves this global set, so it is cleared before each test, whatever order
    // they run in.
    void SetUp() override { LastReportTime = 0; }
    // The ASSERT here returns from enter alone, so each test checks HasFatalFailure again after
    // calling it.
    void enter() {
        startServerAndClient({});
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
    }
    // A click at the middle of a component of the open dialog, through the window.
    void clickOn(CGUIComponent* Component) {
        int x = 0, y = 0;
        Middle(Component, x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
    }
    // Nothing is clicked first, so the text goes wherever typing goes at that moment: call it with
    // no dialog open.
    void say(const std::string& Text) {
        Driver->typeText(Text);
        Driver->pressKey(SDL_SCANCODE_RETURN);
    }
};

TEST_F(TPlayerAidSession, TheQuestLogListsTheServersQuestsAndShowsAQuestLine) {
    enter();
    ASSERT_FALSE(HasFatalFailure());
    SendRequestQuestLog();
    PostControlMessage(QUEST_LOG, -1, 0);
    ASSERT_TRUE(Driver->waitUntil(
        [] { return OpenBody<CQuestLogDialog>() && OpenBody<CQuestLogDialog>()->getList()->getNumberOfLines() == 3; },
        PASS_LIMIT));
    CQuestLogDialog* Log = OpenBody<CQuestLogDialog>();
    EXPECT_EQ(Lines(*Log->getList()),
              (std::vector<std::string>{"A Guide's Errand (completed)", "Moles in the Meadow", "The Lost Ring"}));
    Driver->pressKey(SDL_SCANCODE_DOWN);
    Driver->pressKey(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(Driver->runPasses(1));
    ASSERT_EQ(Log->getList()->getSelectedLine(), 1);
    clickOn(ModalFrame().getOkButton());
    ASSERT_TRUE(Driver->waitUntil(
        [] { return OpenBody<CQuestLineDialog>() && OpenBody<CQuestLineDialog>()->getList()->getNumberOfLines() > 0; },
        PASS_LIMIT));
    // The quest's number, 3, differs from its line, 1, so this shows that the dialog sends the
    // number the server gave and not the list position.
    EXPECT_TRUE(Server->waitForLog("CREQUESTQUESTLINE quest=3\n"));
    CQuestLineDialog* Line = OpenBody<CQuestLineDialog>();
    EXPECT_STREQ(Line->getTitle()->getLine(0), "Moles in the Meadow");
    Line->getList()->selectLine(0);
    Line->handleEvent(CQuestLineDialog::EVENT_SELECTION);
    EXPECT_STRNE(Line->getDescription()->getText(), "");

    Driver->pressKey(SDL_SCANCODE_RETURN);
    // The log is looked up anew and not through Log, because the quest line had taken its place in
    // between.
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CQuestLogDialog>() != nullptr; }, PASS_LIMIT));
    EXPECT_EQ(OpenBody<CQuestLogDialog>()->getList()->getSelectedLine(), 1);
}

TEST_F(TPlayerAidSession, AStatementReportAndABugReportReachTheServer) {
    enter();
    ASSERT_FALSE(HasFatalFailure());
    say("hi bob");
    ASSERT_TRUE(Driver->waitUntil([] { return LastBobStatement() != 0; }, PASS_LIMIT));
    std::string Said;
    // Fetched once Bob's answer is there; the report has to carry this very id, which the server's
    // log is checked for below.
    const std::uint32_t Statement = LastBobStatement(&Said);

    auto Context = std::make_unique<TReportContext>();
    Context->setStatement(Statement, "Bob", Said.c_str());
    PostControlMessage(REPORT_RULE_VIOLATION, 0, Context.release());  // the message owns it
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CReportStep1Dialog>() != nullptr; }, PASS_LIMIT));
    OpenBody<CReportStep1Dialog>()->getReasons()->selectLine(6);
    OpenBody<CReportStep1Dialog>()->handleEvent(CReportStep1Dialog::EVENT_SELECTION);
    clickOn(ModalFrame().getOkButton());
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CReportStep2Dialog>() != nullptr; }, PASS_LIMIT));
    // The click gives the comment the focus. The translation is left alone, which is why the log
    // shows it empty with length 0.
    clickOn(OpenBody<CReportStep2Dialog>()->getComment());
    Driver->typeText("says it all day");
    ASSERT_TRUE(Driver->runPasses(1));
    clickOn(ModalFrame().getOkButton());
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CReportStep3Dialog>() != nullptr; }, PASS_LIMIT));
    clickOn(ModalFrame().getOkButton());
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    // The numbers in brackets are text lengths, 3 for "Bob" and 15 for the comment; reason=6 is
    // the line selected in the first step.
    EXPECT_TRUE(
        Server->waitForLog("CRULEVIOLATIONREPORT kind=1 reason=6 name=\"Bob\" (3) comment=\"says it all day\" "
                           "(15) translation=\"\" (0) statement=" +
                           std::to_string(Statement) + "\n"))
        << LogLinesOf(Server->log(), "CRULEVIOLATIONREPORT");
    EXPECT_NE(LastReportTime, 0);

    int x = 0, y = 0, z = 0;
    // The position is read before the report is opened, as the server's log must name the same
    // place.
    GetMapCenter(x, y, z);
    MainWindow->handleEvent(505);  // Ctrl+Z
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CBugreportDialog>() != nullptr; }, PASS_LIMIT));
    clickOn(OpenBody<CBugreportDialog>()->getCategories());  // a line in the middle
    ASSERT_TRUE(Driver->runPasses(1));
    EXPECT_NE(OpenBody<CBugreportDialog>()->getCategories()->getSelectedLine(), 3) << "opened on \"Other\"";
    // The click above only shows that the list answers the mouse; the category is then set to a
    // known line, since the log is compared with category=0.
    OpenBody<CBugreportDialog>()->getCategories()->selectLine(0);
    // The text field is not clicked: typing reaches it even after the list was used.
    Driver->typeText("hole");
    clickOn(ModalFrame().getOkButton());
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    EXPECT_TRUE(Server->waitForLog("CBUGREPORT category=0 text=\"hole\" (4) at=" + std::to_string(x) + "," +
                                   std::to_string(y) + "," + std::to_string(z) + "\n"))
        << LogLinesOf(Server->log(), "CBUGREPORT");
}

TEST_F(TPlayerAidSession, AnIgnoredPlayersSayMakesNoLine) {
    enter();
    ASSERT_FALSE(HasFatalFailure());
    PostControlMessage(IGNORE_LIST, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CIgnoreListDialog>() != nullptr; }, PASS_LIMIT));
    // Add opens an entry for editing, which takes the typed name; the first Return closes that
    // edit and Ok then stores the list.
    clickOn(OpenBody<CIgnoreListDialog>()->ignoreSide().Add);
    Driver->typeText("Bob");
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->runPasses(1));
    ASSERT_NE(ModalWindow, nullptr) << "Enter ends the edit, not the dialog";
    clickOn(ModalFrame().getOkButton());
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    EXPECT_TRUE(IsIgnored(0, "Bob"));

    say("hi bob");
    // Bob would answer before the echo of the next say arrives.
    say("anyone?");
    ASSERT_TRUE(Driver->waitUntil([] { return DefaultBufferHas("anyone?"); }, PASS_LIMIT));
    // The player's own line shows that the first say went through, so the absence of an answer
    // below is not for want of a question.
    EXPECT_TRUE(DefaultBufferHas("hi bob"));
    EXPECT_EQ(LastBobStatement(), 0u);
}

TEST_F(TPlayerAidSession, TutorHelpOpensTheHelpChannel) {
    enter();
    ASSERT_FALSE(HasFatalFailure());
    PostControlMessage(HELP, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CHelpMenu>() != nullptr; }, PASS_LIMIT));
    // The button is found by its label, so its place in the menu may change but its wording may
    // not.
    CGUITextButton* Tutor = Find<CGUITextButton>(
        OpenBody<CHelpMenu>(), [](CGUITextButton& Button) { return std::string(Button.getText()) == "Tutor Help"; });
    ASSERT_NE(Tutor, nullptr);
    clickOn(Tutor);
    // The menu closes at once, while the tab needs the server's answer to the join, so both are
    // waited for.
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr && HasTab("Help"); }, PASS_LIMIT));
    EXPECT_TRUE(Server->waitForLog("CJOINCHANNEL channel=7\n"));
    // The tab opens with the channel's own welcome text; the server's greeting follows.
    CTextBuffer* Help = FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 7);
    ASSERT_NE(Help, nullptr);
    ASSERT_NE(Help->getFirstLine(), nullptr);
    EXPECT_STREQ(Help->getFirstLine()->getText(), HELP_CHANNEL_WELCOME_TEXT);
    EXPECT_TRUE(Driver->waitUntil(
        [Help] {
            // The greeting comes in a message of its own, so the whole buffer is searched again on
            // each pass. The std::string makes this a comparison of texts and not of pointers.
            for (CTextLine* Line = Help->getFirstLine(); Line != nullptr; Line = Line->Next)
                if (std::string(Line->getText()) == "Welcome to Help.") return true;
            return false;
        },
        PASS_LIMIT));
}
}  // namespace
