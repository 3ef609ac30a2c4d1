// Tutorial hints: the game step asks the hint rules what a hint does, the hint dialog copies its words into the
// server messages when closed, and the menu reads a seen hint again and comes back after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "app/tutorial_hints.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/tutorial_hint_dialog.h"
#include "dialogs/tutorial_hint_menu_dialog.h"
#include "graphics/font.h"
#include "gui/format_text_rectangle.h"
#include "gui/listbox.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/gui/format_text_cuts.h"
#include "tests/gui/skin_scene.h"
#include "world/automap.h"

namespace {
using TWire = std::vector<std::uint8_t>;

// Counts of hook calls. The hooks are lambdas without captures, so the counters sit outside the
// fixture.
int QuestLogHighlights = 0, ChaseHighlights = 0;

// Runs hints through the real message queue and game step, with hooks and a message sender that
// only record. Queue, preferences, hooks and window are global, so TearDown puts each of them
// back.
class TutorialHintDialogsTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        SetActionState(ACTIONSTATE_NONE);
        DialogHooks().CreateDialog = DialogFactory::createDialogForGameStep;
        TutorialHintHooks().HighlightQuestLogButton = [] { ++QuestLogHighlights; };
        TutorialHintHooks().HighlightChaseButton = [] { ++ChaseHighlights; };
        QuestLogHighlights = ChaseHighlights = 0;
        // The sender holds a pointer to this fixture, so TearDown must remove it before the
        // fixture is gone.
        SetClientMessageSender([this](const TWire& Message) { Sent.push_back(Message); });
        Preferences.KnownTutorialHints = {};
        ResetTutorialHighlights();
        InitTalk();
    }
    void TearDown() override {
        // The window goes first: the talk buffers still exist while it is destroyed, and a message
        // posted by then is still cleared below.
        ModalWindow.reset();
        DialogHooks() = TDialogHooks();
        TutorialHintHooks() = TTutorialHintHooks();
        SetClientMessageSender(nullptr);
        GetControlMessageQueue().clear();
        Preferences.KnownTutorialHints = {};
        ResetTutorialHighlights();
        ExitTalk();
        DialogScene::TearDown();
    }
    // Handles the waiting control messages and returns the dialog now open, or null if there is
    // none. ModalWindow keeps ownership, so the pointer is invalid after ModalWindow.reset().
    CGUIModalDialog* step() {
        ProcessControlMessages();
        return dynamic_cast<CGUIModalDialog*>(ModalWindow.get());
    }
    // Empties the queue and returns type and first value of each message, oldest first. A second
    // call finds nothing. Each popped message has to free its own data.
    static std::vector<std::pair<int, int>> queued() {
        std::vector<std::pair<int, int>> Types;
        CMessageQueue& Queue = GetControlMessageQueue();
        while (Queue.size() > 0) {
            CMessageQueue::TMessageData Message = Queue.pop();
            Types.emplace_back(Message.Type, static_cast<int>(Message.Data1.number()));
            Message.freeData();
        }
        return Types;
    }

    std::vector<TWire> Sent;
};

// The hint dialogs with the real fonts and pictures: each text shows whole in its dialog.
class TutorialHintDialogLayout : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
    }
};

TEST_F(TutorialHintDialogLayout, EveryHintTextShowsWholeWithItsPictures) {
    // Numbers without a text, and hints whose rules show no dialog, have no layout to check and
    // are skipped.
    for (int Hint = 1; Hint <= 39; ++Hint) {
        const char* Text = GetTutorialHintText(Hint);
        if (Text == nullptr || !GetTutorialHintActions(Hint).ShowDialog) continue;
        SCOPED_TRACE(Hint);
        CTutorialHintDialog Dialog(Hint);
        // The text rectangle is expected as the first child. With any other child the cast gives
        // null, and the assertion stops the test before the pointer is used.
        auto* Layout = dynamic_cast<CGUIFormatTextRectangle*>(Dialog.getFirstChild());
        ASSERT_NE(Layout, nullptr);
        EXPECT_EQ(CutsOf(*Layout, Text), std::vector<std::string>{});
    }
}

TEST(TutorialHintText, TheConsoleGetsTheWordsWithoutTagsOnOneLine) {
    EXPECT_EQ(PlainTutorialHintText("<b>arrow keys<n>"), "arrow keys");
    // Tags vanish without a trace, but the line break turns into a space, which is why the result
    // ends in one.
    EXPECT_EQ(PlainTutorialHintText("Use the <b>arrow keys<n> to walk.\n<br=12><tutorialhintimage=0>"),
              "Use the arrow keys to walk. ");
    EXPECT_EQ(PlainTutorialHintText(""), "");
}

TEST_F(TutorialHintDialogsTest, ClosingAHintCopiesItIntoTheServerMessagesAndSelectsTheirTab) {
    PostControlMessage(TUTORIAL_HINT, 2, 0);
    CGUIModalDialog* Dialog = step();
    ASSERT_NE(Dialog, nullptr);
    EXPECT_STREQ(Dialog->getCaption(), "Tutorial Hint");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Close"}));
    Dialog->handleKey(KEY_ENTER);
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    ASSERT_EQ(Buffer->getLineCount(), 1);
    // Compared with the converted hint text rather than a fixed string, so the wording can change
    // without touching this test.
    EXPECT_EQ(std::string(Buffer->seekLine(0)->getText()), PlainTutorialHintText(GetTutorialHintText(2)));
    EXPECT_GT(AutomapBlinkDeadline, 0) << "hint 2 makes the automap blink";
    EXPECT_EQ(queued(), (std::vector<std::pair<int, int>>{{SELECT_SERVER_MESSAGES_TAB, 0}}));
}

TEST_F(TutorialHintDialogsTest, TheHintRulesDecideWhatTheGameStepDoes) {
    // Each row holds a hint number, then the expected quest log highlights, chase highlights and
    // messages sent. Hint 3 highlights the quest log once, 18 the chase button once, and 12 sends
    // one message.
    struct {
        int Hint;
        int QuestLog, Chase;
        std::size_t Sent;
    } Cases[] = {{1, 0, 0, 0}, {3, 1, 0, 0}, {12, 0, 0, 1}, {15, 0, 0, 0}, {18, 0, 1, 0}, {33, 0, 0, 0}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Hint);
        QuestLogHighlights = ChaseHighlights = 0;
        Sent.clear();
        PostControlMessage(TUTORIAL_HINT, Case.Hint, 0);
        PostControlMessage(TUTORIAL_HINT, 1, 0);  // a request for the outfit drops what waits behind it
        // A hint without a dialog lets the step go on to the next one, which has one (33 has none, but an empty
        // dialog).
        CGUIModalDialog* Dialog = step();
        // After hint 3 the step goes on to hint 1 and finds its dialog. Hint 12 asks for the
        // outfit, which drops the waiting hint 1, so no dialog opens.
        ASSERT_EQ(Dialog != nullptr, Case.Hint != 12);
        if (Dialog != nullptr) {
            EXPECT_NE(dynamic_cast<CTutorialHintDialog*>(Dialog->getDialog()), nullptr);
        }
        EXPECT_EQ(QuestLogHighlights, Case.QuestLog);
        EXPECT_EQ(ChaseHighlights, Case.Chase);
        EXPECT_EQ(Sent.size(), Case.Sent);
        // A step that stops at a dialog can leave hint 1 in the queue, and the next case would
        // then read it before its own hint.
        ModalWindow.reset();
        GetControlMessageQueue().clear();
    }
}

// A hint that shows its dialog is seen, and the menu lists it from then on; a hint without a dialog, or a number
// without a hint, is not kept.
TEST_F(TutorialHintDialogsTest, AHintShownIsKnownFromThen) {
    for (const auto& [Hint, Known] : {std::pair{2, true}, std::pair{3, false}, std::pair{33, false}}) {
        SCOPED_TRACE(Hint);
        PostControlMessage(TUTORIAL_HINT, Hint, 0);
        step();
        EXPECT_EQ(Preferences.KnownTutorialHints[Hint] != 0, Known);
        ModalWindow.reset();
        GetControlMessageQueue().clear();
    }
    // Of the three numbers only 2 was kept, so the menu has a single line.
    CTutorialHintMenuDialog Menu(0);
    ASSERT_EQ(Menu.getList()->getNumberOfLines(), 1);
    EXPECT_EQ(Menu.getList()->getLineText(0), GetTutorialHintName(2));
}

TEST_F(TutorialHintDialogsTest, TheMenuReadsASeenHintAndComesBackWithItSelected) {
    for (int Hint : {1, 4, 21}) Preferences.KnownTutorialHints[Hint] = 1;
    struct {
        int Preselect;
        int Selected;
    } Cases[] = {{4, 1}, {0, 2}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Preselect);
        CTutorialHintMenuDialog Menu(Case.Preselect);
        ASSERT_EQ(Menu.getList()->getNumberOfLines(), 3);
        EXPECT_EQ(Menu.getList()->getLineText(0), GetTutorialHintName(1));
        EXPECT_EQ(Menu.getList()->getSelectedLine(), Case.Selected);
    }
    PostControlMessage(TUTORIAL_HINTS, 4, 0);
    CGUIModalDialog* Dialog = step();
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok"}));
    Dialog->handleKey(KEY_ENTER);
    // The order matters: the hint is handled first, and the menu request behind it brings the menu
    // back with hint 4 preselected.
    EXPECT_EQ(queued(), (std::vector<std::pair<int, int>>{{TUTORIAL_HINT, 4}, {TUTORIAL_HINTS, 4}}));
}

TEST_F(TutorialHintDialogsTest, AnEmptyMenuSelectsNothingAndOkOnlyCloses) {
    // SetUp cleared the known hints, so the list has no lines and -1 stands for no selection.
    CTutorialHintMenuDialog Menu(0);
    EXPECT_EQ(Menu.getList()->getSelectedLine(), -1);
    // SetUp leaves the state at ACTIONSTATE_NONE. Without this change the check below would pass
    // even if Ok did nothing.
    SetActionState(ACTIONSTATE_DIALOG);
    Menu.handleEvent(1);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    // An empty queue shows that Ok asked for neither a hint nor the menu again.
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
}
}  // namespace
