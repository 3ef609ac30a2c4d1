/*
 * Follows dialogs from opening to deletion, with the global ModalWindow as their owner. The first
 * fixture places an about box there itself and sends it input through the window's key and mouse
 * handlers. The second installs the factory as the game step's hook and lets
 * ProcessControlMessages open dialogs from the queue. Both destroy the dialog before the scene
 * takes its services and main window away.
 */
#include <memory>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/modal_dialog.h"
#include "gui/text_button.h"
#include "tests/dialogs/dialog_scene.h"

namespace {
class DialogLife : public DialogScene {
protected:
    void TearDown() override {
        ModalWindow.reset();
        DialogScene::TearDown();
    }
    // The about box as the open modal window at (100, 50).
    CGUIModalDialog* openInfo() {
        CMessageQueue::TMessageData Message{INFO, 0, 0};
        CGUIModalDialog* Dialog = DialogFactory::createDialog({&Message});
        Dialog->setOffset(100, 50);
        // ModalWindow owns the dialog from here on; the returned pointer dangles as soon as an
        // input closes it.
        ModalWindow.reset(Dialog);
        SetActionState(ACTIONSTATE_DIALOG);
        return Dialog;
    }
};

TEST_F(DialogLife, AKeyOrAButtonClickThatClosesTheDialogDeletesItAtOnce) {
    openInfo();
    // A key that answers nothing leaves the dialog open.
    HandleKey('x');
    EXPECT_NE(ModalWindow, nullptr);
    HandleKey(13);
    EXPECT_EQ(ModalWindow, nullptr);

    CGUIModalDialog* Dialog = openInfo();
    const TRectangle Ok = Dialog->getOkButton()->getRect();
    // The button's rectangle is relative to the dialog, while the handlers take window
    // coordinates, hence the added offset of (100, 50).
    const int x = 100 + Ok.x + Ok.width / 2, y = 50 + Ok.y + Ok.height / 2;
    HandleLeftButtonDown(x, y, 0);
    EXPECT_NE(ModalWindow, nullptr);
    HandleLeftButtonUp(x, y, 0);
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(DialogLife, TheMouseReachesTheDialogInItsOwnCoordinates) {
    CGUIModalDialog* Dialog = openInfo();
    HandleLeftButtonDown(110, 55, 0);  // on the title bar
    HandleMouseMove(130, 75);
    // The pointer moved by (20, 20), and the dialog follows from (100, 50) to (120, 70).
    EXPECT_EQ(Dialog->getRect().x, 120);
    EXPECT_EQ(Dialog->getRect().y, 70);
    HandleLeftButtonUp(130, 75, 0);
    EXPECT_EQ(ModalWindow.get(), Dialog) << "ending a drag closes nothing";
}
}  // namespace

namespace {
class DialogsInTheGameStep : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        // The scene starts as if a dialog were open; here the game step has to open the first one.
        SetActionState(ACTIONSTATE_NONE);
        DialogHooks().CreateDialog = DialogFactory::createDialogForGameStep;
    }
    void TearDown() override {
        DialogHooks() = TDialogHooks();
        ModalWindow.reset();
        GetControlMessageQueue().clear();
        DialogScene::TearDown();
    }
};

TEST_F(DialogsInTheGameStep, AMessageThatOpensNothingLetsTheNextBeTakenInTheSamePass) {
    PostControlMessage(MOVE_OBJECTS, 0, 0);  // no stack was dragged: refused
    PostControlMessage(INFO, 0, 0);
    PostControlMessage(CONFIRM_EXIT, 0, 0);
    // MOVE_OBJECTS is refused, INFO opens, and CONFIRM_EXIT stays queued for the pass after the
    // about box has closed.
    ProcessControlMessages();
    ASSERT_NE(ModalWindow, nullptr);
    EXPECT_STREQ(dynamic_cast<CGUIModalDialog&>(*ModalWindow).getCaption(), "Info");
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_EQ(GetControlMessageQueue().size(), 1) << "one dialog a pass";
    // Without a window to centre in, the dialog is larger than the window: it starts at the origin.
    EXPECT_EQ(ModalWindow->getRect().x, 0);
    EXPECT_EQ(ModalWindow->getRect().y, 0);

    HandleKey(27);
    EXPECT_EQ(ModalWindow, nullptr);
    ProcessControlMessages();
    ASSERT_NE(ModalWindow, nullptr);
    EXPECT_STREQ(dynamic_cast<CGUIModalDialog&>(*ModalWindow).getCaption(), "Warning");
    HandleKey('n');
    // One event only: closing the about box with Escape told the main window nothing.
    EXPECT_EQ(mainWindowEvents(), std::vector<int>{MAINWINDOW_CLOSE_DIALOG});
}
}  // namespace
