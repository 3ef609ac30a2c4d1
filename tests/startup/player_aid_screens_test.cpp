// The ignore list, the quest log with a quest line, the second step of a report and the help menu in the demo world
// on each engine, saved as screenshots for a person to look at.
#include <SDL.h>

#include <memory>
#include <string>

#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/report_context.h"
#include "appstate/report_time.h"
#include "chat/ignore_list.h"
#include "dialogs/help_menu.h"
#include "dialogs/ignore_list_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/quest_line_dialog.h"
#include "dialogs/quest_log_dialog.h"
#include "dialogs/report_step1_dialog.h"
#include "dialogs/report_step2_dialog.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "net/client_messages.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/dialogs/open_dialog.h"

namespace {
class TPlayerAidScreens : public TDemoSession {};

// Every round has a server and client of its own, and the dialogs follow each other in one
// session: each is closed, or leads to the next, before another is asked for.
TEST_F(TPlayerAidScreens, EachDialogOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        const std::string Suffix = "_engine" + std::to_string(Engine);
        // This time is global and outlives the client, so each round is put back to the state in
        // which nothing has been reported.
        LastReportTime = 0;
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());

        AddToIgnoreList("bob", false);
        AddToIgnoreList("Alice", true);
        AddToWhiteList("Guide", false);
        PostControlMessage(IGNORE_LIST, 0, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CIgnoreListDialog>() != nullptr; }, PASS_LIMIT));
        shoot("player_aid_ignore_list" + Suffix);
        closeDialog();
        // Both lists are emptied again so that the entries added for the picture do not carry over
        // to the later dialogs or the next engine.
        ClearIgnoreList();
        ClearWhiteList();

        SendRequestQuestLog();
        PostControlMessage(QUEST_LOG, -1, 0);
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                // The dialog can be open before the server's answer has filled it, so the wait
                // asks for lines as well; the first half keeps the null body of an unopened dialog
                // from being used.
                return OpenBody<CQuestLogDialog>() && OpenBody<CQuestLogDialog>()->getList()->getNumberOfLines() > 0;
            },
            PASS_LIMIT));
        OpenBody<CQuestLogDialog>()->getList()->selectLine(1);
        // The event comes after selectLine so that the handler finds the new line selected.
        OpenBody<CQuestLogDialog>()->handleEvent(CQuestLogDialog::EVENT_SELECTION);
        shoot("player_aid_quest_log" + Suffix);
        // Return confirms the selected quest, which replaces the log with its quest line.
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                return OpenBody<CQuestLineDialog>() && OpenBody<CQuestLineDialog>()->getList()->getNumberOfLines() > 0;
            },
            PASS_LIMIT));
        OpenBody<CQuestLineDialog>()->getList()->selectLine(0);
        OpenBody<CQuestLineDialog>()->handleEvent(CQuestLineDialog::EVENT_SELECTION);
        shoot("player_aid_quest_line" + Suffix);
        closeDialog();

        auto Context = std::make_unique<TReportContext>();
        Context->setName("Bob", false);
        PostControlMessage(REPORT_RULE_VIOLATION, 0, Context.release());  // the message owns it
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CReportStep1Dialog>() != nullptr; }, PASS_LIMIT));
        OpenBody<CReportStep1Dialog>()->getReasons()->selectLine(1);
        OpenBody<CReportStep1Dialog>()->handleEvent(CReportStep1Dialog::EVENT_SELECTION);
        OpenBody<CReportStep1Dialog>()->handleEvent(REPORT_EVENT_NEXT);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CReportStep2Dialog>() != nullptr; }, PASS_LIMIT));
        // The first text goes to the field that has the focus when the step opens; Tab then moves
        // to the comment, which the wait below reads.
        Driver->typeText("Dein Name ist nicht schoen.");
        Driver->pressKey(SDL_SCANCODE_TAB);
        // One text event holds at most 31 characters.
        Driver->typeText("The name is an insult ");
        // The first part has 22 characters and this one 10, together the 32 waited for, one more
        // than a single event can carry.
        Driver->typeText("in German.");
        ASSERT_TRUE(Driver->waitUntil(
            [] { return std::string(OpenBody<CReportStep2Dialog>()->getComment()->getText()).size() == 32; },
            PASS_LIMIT));
        shoot("player_aid_report_step2" + Suffix);
        closeDialog();

        PostControlMessage(HELP, 0, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CHelpMenu>() != nullptr; }, PASS_LIMIT));
        shoot("player_aid_help_menu" + Suffix);
        // The client goes before the server it is connected to, and both are gone before the next
        // round starts its own pair.
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
