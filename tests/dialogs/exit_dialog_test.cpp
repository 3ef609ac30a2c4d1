/*
 * Builds the exit warning through the dialog factory and checks its caption, buttons, text and the
 * events it posts to the main window. The fixture opens the framed dialog, while keys and clicks
 * end up in the shared Log that mainWindowEvents reads. Logging out is event 506, exiting is 7,
 * and the frame's Cancel is 2. The last test drives the body without its frame, where it handles
 * Enter and Escape itself.
 */
#include "dialogs/exit_dialog.h"

#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "dialogs/dialog_factory.h"
#include "gui/text_button.h"
#include "tests/dialogs/dialog_scene.h"

namespace {
class ExitDialogTest : public DialogScene {
protected:
    // Message ends with this call, so the dialog must not depend on it afterwards. The caller owns
    // the result.
    std::unique_ptr<CGUIModalDialog> open() {
        CMessageQueue::TMessageData Message{EXIT_CHOICE, 0, 0};
        return std::unique_ptr<CGUIModalDialog>(DialogFactory::createDialog({&Message}));
    }
};

TEST_F(ExitDialogTest, WarnsWithLogoutCancelAndExit) {
    auto Dialog = open();
    ASSERT_NE(Dialog, nullptr);
    EXPECT_STREQ(Dialog->getCaption(), "Warning");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Logout", "Exit"}));
    auto* Body = dynamic_cast<CExitDialog*>(Dialog->getDialog());
    ASSERT_NE(Body, nullptr);
    std::string Text;
    for (int Line = 0; Line < Body->getNumberOfLines(); ++Line)
        Text += std::string(Line > 0 ? "\n" : "") + Body->getLine(Line);
    EXPECT_EQ(Text,
              "If you shut down the program, your character might stay in the game.\nClick on \"Logout\" to ensure "
              "that your character leaves the game properly.\nClick on \"Exit\" if you want to exit the program "
              "without logging out your character.");
    click(*Dialog, Dialog->getOkButton());
    click(*Dialog, Dialog->getCancelButton());
    click(*Dialog, Dialog->getThirdButton());
    // Events come in click order: the frame's Ok button is Logout, its third button is Exit.
    EXPECT_EQ(mainWindowEvents(), (std::vector<int>{506, 2, 7}));
}

TEST_F(ExitDialogTest, KeysLogOutLeaveOrReturn) {
    // Enter and Escape are the frame's: they follow its Logout and Cancel buttons.
    const struct {
        int Key;
        std::vector<int> Events;
        // Closes tells whether the key itself ends the dialog state. 'l' posts 506 and closes,
        // while Enter posts the same 506 through the frame and leaves the state alone.
        bool Closes;
    } Cases[] = {
        {'l', {506}, true}, {'L', {506}, true}, {13, {506}, false}, {'e', {7}, false}, {'E', {7}, false},
        {'c', {}, true},    {'C', {}, true},    {27, {2}, false},   {'x', {}, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        Log.clear();
        SetActionState(ACTIONSTATE_DIALOG);
        auto Dialog = open();
        Dialog->handleKey(Case.Key);
        EXPECT_EQ(mainWindowEvents(), Case.Events);
        EXPECT_EQ(GetActionState() == ACTIONSTATE_NONE, Case.Closes);
    }
}

TEST_F(ExitDialogTest, TheBodyAloneAnswersEnterAndEscapeToo) {
    CExitDialog Body({4, {192, 192, 192}, LEFT_ALIGN}, MainWindowProbe.get(), 506, MainWindowProbe.get(), 7);
    Body.handleKey(13);
    EXPECT_EQ(mainWindowEvents(), std::vector<int>{506});
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    SetActionState(ACTIONSTATE_DIALOG);
    Body.handleKey(27);
    // Log was not cleared, so the single 506 is still Enter's and Escape added nothing.
    EXPECT_EQ(mainWindowEvents(), std::vector<int>{506});
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}
}  // namespace
