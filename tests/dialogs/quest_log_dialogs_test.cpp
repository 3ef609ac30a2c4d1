// The quest log and a quest line: filled from the stored tables when they change, "Show" asks for the missions and
// opens them, "Back" returns with the same quest line selected.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/quest_log.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/quest_line_dialog.h"
#include "dialogs/quest_log_dialog.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/support/support.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

// Runs the dialogs the way the game does: messages are posted to the control queue,
// ProcessControlMessages opens the dialog through the hooked factory, and the result sits in
// ModalWindow. Outgoing client messages are caught in Sent instead of going to a connection.
class QuestLogDialogsTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        SetActionState(ACTIONSTATE_NONE);
        DialogHooks().CreateDialog = DialogFactory::createDialogForGameStep;
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
        ClearQuestLines();
        ClearQuestFlags();
        QuestLogRequestPending = false;
        LastRequestedQuestID = -1;
    }
    // The window is destroyed first, while the hooks, the sender and the quest tables are still in
    // place. The sender captures this fixture, so it must be removed before the fixture is gone.
    void TearDown() override {
        ModalWindow.reset();
        DialogHooks() = TDialogHooks();
        SetClientMessageSender(nullptr);
        GetControlMessageQueue().clear();
        ClearQuestLines();
        ClearQuestFlags();
        QuestLogRequestPending = false;
        LastRequestedQuestID = -1;
        DialogScene::TearDown();
    }
    // Takes messages until one opens a dialog; its body.
    template <typename TBody>
    TBody* step() {
        // Gives nullptr both when no dialog is open and when its body is of another type. The body
        // belongs to ModalWindow, so a pointer from an earlier step must not be used once another
        // dialog has opened.
        ProcessControlMessages();
        auto* Dialog = dynamic_cast<CGUIModalDialog*>(ModalWindow.get());
        return Dialog != nullptr ? dynamic_cast<TBody*>(Dialog->getDialog()) : nullptr;
    }
    // Needs an open dialog: ModalWindow is not checked for null, and the cast to a reference
    // throws if the window is of another type.
    CGUIModalDialog& frame() { return dynamic_cast<CGUIModalDialog&>(*ModalWindow); }
    static std::vector<std::string> lines(CGUIListbox& List) {
        std::vector<std::string> Texts;
        for (int Line = 0; Line < List.getNumberOfLines(); ++Line) Texts.push_back(List.getLineText(Line));
        return Texts;
    }

    std::vector<TMessage> Sent;
};

TEST_F(QuestLogDialogsTest, TheLogFillsWhenTheAnswerArrivesAndMarksCompletedLines) {
    // The -1 means that no line is to be selected, which the check after the refresh confirms.
    PostControlMessage(QUEST_LOG, -1, 0);
    auto* Log = step<CQuestLogDialog>();
    ASSERT_NE(Log, nullptr);
    EXPECT_STREQ(frame().getCaption(), "Quest Log");
    EXPECT_EQ(buttonTexts(frame()), (std::vector<std::string>{"Close", "Show"}));
    EXPECT_EQ(Log->getList()->getNumberOfLines(), 0);

    // The lines arrive while the dialog is open and show up with refresh(). The order on screen is
    // neither that of arrival nor that of the numbers: quest 3 was added first but is listed
    // second.
    AddQuestLine(3, "moles in the Meadow", false);
    AddQuestLine(7, "A Guide's Errand", true);
    Log->refresh();
    EXPECT_EQ(lines(*Log->getList()),
              (std::vector<std::string>{"A Guide's Errand (completed)", "moles in the Meadow"}));
    EXPECT_EQ(Log->getList()->getSelectedLine(), -1);

    Log->handleEvent(CQuestLogDialog::EVENT_SHOW);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG) << "nothing selected: the dialog stays";
    EXPECT_TRUE(Sent.empty());
}

TEST_F(QuestLogDialogsTest, ShowAsksForTheMissionsAndBackSelectsTheSameLine) {
    AddQuestLine(7, "A Guide's Errand", true);
    AddQuestLine(3, "Moles in the Meadow", false);
    PostControlMessage(QUEST_LOG, -1, 0);
    auto* Log = step<CQuestLogDialog>();
    ASSERT_NE(Log, nullptr);
    Log->getList()->selectLine(0);
    Log->handleEvent(CQuestLogDialog::EVENT_SELECTION);
    frame().handleKey(KEY_ENTER);
    // The quest number follows the type, low byte first: 7 becomes 0x07, 0x00.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{241, 0x07, 0x00}}));
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    // peek() leaves the message in the queue, because the next step still has to open the dialog
    // from it. Data1 holds the line in the list, 0, and not the quest number 7; that is what lets
    // Back select the line again.
    EXPECT_EQ(GetControlMessageQueue().peek().Type, QUEST_LINE);
    EXPECT_EQ(GetControlMessageQueue().peek().Data1.number(), 0);

    auto* Line = step<CQuestLineDialog>();
    ASSERT_NE(Line, nullptr);
    EXPECT_STREQ(frame().getCaption(), "Quest Line");
    EXPECT_EQ(buttonTexts(frame()), std::vector<std::string>{"Back"});
    // The title is the plain name, without the "(completed)" that the log adds to its line.
    EXPECT_STREQ(Line->getTitle()->getLine(0), "A Guide's Errand");
    AddQuestFlag("Find the guide", "He waits by the road.");
    AddQuestFlag("Bring the letter", "To the house with stairs.");
    Line->refresh();
    EXPECT_EQ(lines(*Line->getList()), (std::vector<std::string>{"Bring the letter", "Find the guide"}));
    EXPECT_EQ(Line->getList()->getSelectedLine(), -1);
    EXPECT_STREQ(Line->getDescription()->getText(), "");
    Line->getList()->selectLine(1);
    Line->handleEvent(CQuestLineDialog::EVENT_SELECTION);
    EXPECT_STREQ(Line->getDescription()->getText(), "He waits by the road.");

    // Enter presses Back here, and the message it posts reopens the log with the line remembered.
    frame().handleKey(KEY_ENTER);
    Log = step<CQuestLogDialog>();
    ASSERT_NE(Log, nullptr);
    EXPECT_EQ(Log->getList()->getSelectedLine(), 0);
    EXPECT_EQ(Sent.size(), 1u) << "the stored log is shown again, not asked for";
}

TEST_F(QuestLogDialogsTest, AnUnknownEventFails) {
    // Both dialogs are built directly, without a window or a message, since the event number alone
    // decides the failure.
    CQuestLogDialog Log(-1);
    EXPECT_FAILS_WITH(Log.handleEvent(99), "unknown event");
    CQuestLineDialog Line(0);
    EXPECT_FAILS_WITH(Line.handleEvent(99), "unknown event");
}
}  // namespace
