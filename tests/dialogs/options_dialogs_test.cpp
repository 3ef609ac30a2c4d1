/*
 * Opens the options dialogs through the dialog factory, feeds them mouse and key input, and
 * compares the outcome with Preferences, the control message queue, the action state and the
 * configuration file. A test opens a dialog by message type, clicks children of its body or frame
 * buttons, then reads what was stored or posted. Preferences, the queue, the connection state and
 * the flags are globals, so the fixture resets them around each test. Closing a dialog sets the
 * action state to NONE, so a test that opens another one first sets it back to DIALOG.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/talk.h"
#include "dialogs/console_options_dialog.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/general_options_dialog.h"
#include "dialogs/options_menu.h"
#include "foundation/paths.h"
#include "gui/checkbox.h"
#include "gui/text_button.h"
#include "net/connection_state.h"
#include "net/game_login.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/support/support.h"

namespace {
class OptionsDialogsTest : public DialogScene {
protected:
    // The base scene is set up first, then the paths are pointed at the temporary folder. A
    // configuration written by a dialog therefore lands there, where configurationWritten() looks
    // for it.
    void SetUp() override {
        DialogScene::SetUp();
        InitPaths(Folder.path());
        Preferences = TPreferences();
        ConsoleNeedsRelayout = false;
        GetControlMessageQueue().clear();
    }
    // These globals outlive the fixture. They are put back here rather than at the end of a test,
    // because a failed ASSERT leaves the test body early but still runs TearDown.
    void TearDown() override {
        GetControlMessageQueue().clear();
        Preferences = TPreferences();
        SetConnectionState(OFFLINE);
        PvPFramesAllowed = false;
        DialogScene::TearDown();
    }

    // Builds the dialog straight from a message with both data values zero, without going through
    // the queue. Message lives only for this call, while the returned dialog belongs to the
    // caller.
    static std::unique_ptr<CGUIModalDialog> open(int Type) {
        CMessageQueue::TMessageData Message{Type, 0, 0};
        return std::unique_ptr<CGUIModalDialog>(DialogFactory::createDialog({&Message}));
    }
    // Empties the queue while reading it and keeps just the types. A second call in a row gives an
    // empty list, so a check with queued() also clears the way for the next one.
    static std::vector<int> queued() {
        std::vector<int> Types;
        while (GetControlMessageQueue().size() > 0) Types.push_back(GetControlMessageQueue().pop().Type);
        return Types;
    }
    // The body's button with the caption.
    static CGUITextButton* button(CGUIComponent& Body, const char* Caption) {
        // Looks at the direct children only and skips those that are not text buttons. The first
        // matching caption wins, and nullptr means there is none, so callers check before
        // clicking.
        for (CGUIComponent* Child = Body.getFirstChild(); Child != nullptr; Child = Child->getNext())
            if (auto* Button = dynamic_cast<CGUITextButton*>(Child);
                Button != nullptr && std::string(Button->getText()) == Caption)
                return Button;
        return nullptr;
    }
    // Clicks the middle of a child. The child's rectangle is relative to the body and the body's
    // to the dialog, so both offsets are added: a body at (10, 20) with a 12x12 child at (5, 5) is
    // clicked at (21, 31). Press and release share the point. Child must not be null.
    static void clickBody(CGUIModalDialog& Dialog, CGUIComponent* Child) {
        const TRectangle Body = Dialog.getDialog()->getRect(), Rect = Child->getRect();
        const int x = Body.x + Rect.x + Rect.width / 2, y = Body.y + Rect.y + Rect.height / 2;
        Dialog.handleLeftButtonDown(x, y, 0);
        Dialog.handleLeftButtonUp(x, y, 0);
    }
    // Tells that a file exists, not when it was written. A test that wants to see a second write
    // has to remove the file first.
    bool configurationWritten() const { return std::filesystem::exists(Folder.file("Olvek.cfg")); }

    TTemporaryFolder Folder;
};

TEST_F(OptionsDialogsTest, TheMenuOpensADialogAndReturnsThroughTheQueue) {
    // The types each button must queue, in order. Help posts a single message, the others two, the
    // second of which is the same for all of them.
    const struct {
        const char* Caption;
        std::vector<int> Queued;
    } Cases[] = {
        {"General", {44, 37}}, {"Graphics", {38, 37}}, {"Console", {40, 37}}, {"Hotkeys", {41, 37}},
        {"Motd", {45, 37}},    {"Export", {47, 37}},   {"Help", {35}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        // The click of the case before left the state at NONE. Without this line the check for
        // NONE below would pass even if the click did nothing.
        SetActionState(ACTIONSTATE_DIALOG);
        auto Dialog = open(OPTIONS);
        ASSERT_NE(Dialog, nullptr);
        CGUITextButton* Button = button(*Dialog->getDialog(), Case.Caption);
        ASSERT_NE(Button, nullptr);
        clickBody(*Dialog, Button);
        EXPECT_EQ(queued(), Case.Queued);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        // Going on to another dialog does not write the file; that happens when the menu is left
        // with Ok or Escape, as the next test shows.
        EXPECT_FALSE(configurationWritten());
    }
}

TEST_F(OptionsDialogsTest, TheMenuWritesTheConfigurationOnOkAndOnEscape) {
    int Version = 0;
    ReadConfiguration(Version);
    auto Dialog = open(OPTIONS);
    EXPECT_STREQ(Dialog->getCaption(), "Options");
    EXPECT_EQ(buttonTexts(*Dialog), std::vector<std::string>{"Ok"});
    Dialog->handleKey('g');  // ignored
    EXPECT_FALSE(configurationWritten());
    Dialog->handleKey(27);
    EXPECT_TRUE(configurationWritten());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(queued().empty());

    // The file from the Escape above would make the next check pass by itself, so it has to go
    // before Ok is tried.
    std::filesystem::remove(Folder.file("Olvek.cfg"));
    SetActionState(ACTIONSTATE_DIALOG);
    // The new dialog is created before the assignment destroys the old one, so for a moment both
    // exist.
    Dialog = open(OPTIONS);
    click(*Dialog, Dialog->getOkButton());
    EXPECT_TRUE(configurationWritten());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(OptionsDialogsTest, GeneralOptionsStoreTheBoxesOnOkOnly) {
    Preferences.CreatureInfo = 1;  // any non-zero value shows the names
    Preferences.AskBeforeBuy = false;
    auto Dialog = open(GENERAL_OPTIONS);
    EXPECT_STREQ(Dialog->getCaption(), "General Options");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok", "Help"}));
    auto* Body = dynamic_cast<CGeneralOptionsDialog*>(Dialog->getDialog());
    ASSERT_NE(Body, nullptr);
    EXPECT_TRUE(Body->getBox(CGeneralOptionsDialog::CREATURE_INFO)->isChecked());
    EXPECT_FALSE(Body->getBox(CGeneralOptionsDialog::ASK_BEFORE_BUY)->isChecked());
    // Outside the game screen the premium widget is off and cannot be clicked.
    EXPECT_FALSE(Body->getBox(CGeneralOptionsDialog::PREMIUM_WIDGET)->isChecked());
    EXPECT_FALSE(Body->getBox(CGeneralOptionsDialog::PREMIUM_WIDGET)->isActive());
    clickBody(*Dialog, Body->getBox(CGeneralOptionsDialog::PREMIUM_WIDGET));
    EXPECT_FALSE(Body->getBox(CGeneralOptionsDialog::PREMIUM_WIDGET)->isChecked());

    // Ticks the box, yet the preference stays false until Enter: a click changes the box alone,
    // and the values are stored on confirming.
    clickBody(*Dialog, Body->getBox(CGeneralOptionsDialog::ASK_BEFORE_BUY));
    click(*Dialog, Dialog->getThirdButton());  // Help keeps the dialog open
    EXPECT_EQ(OpenedAddresses,
              std::vector<std::string>{"https://olvek.test/guides/?page=manual&section=options"});
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_FALSE(Preferences.AskBeforeBuy);

    Dialog->handleKey(13);
    // The preference went in as 1 and comes out as 2. A ticked box stores 2, whatever non-zero
    // value had ticked it.
    EXPECT_EQ(Preferences.CreatureInfo, 2);
    EXPECT_TRUE(Preferences.AskBeforeBuy);
    EXPECT_EQ(queued(), std::vector<int>{20});
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_FALSE(configurationWritten());

    // Cancel and Escape store nothing.
    for (int Way = 0; Way < 2; ++Way) {
        SetActionState(ACTIONSTATE_DIALOG);
        Dialog = open(GENERAL_OPTIONS);
        Body = dynamic_cast<CGeneralOptionsDialog*>(Dialog->getDialog());
        // Unticks the box. Had Cancel or Escape stored it, the preference would no longer be 2.
        clickBody(*Dialog, Body->getBox(CGeneralOptionsDialog::CREATURE_INFO));
        if (Way == 0)
            click(*Dialog, Dialog->getCancelButton());
        else
            Dialog->handleKey(27);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_EQ(Preferences.CreatureInfo, 2);
        EXPECT_TRUE(queued().empty());
    }
}

TEST_F(OptionsDialogsTest, PvPFramesFollowTheLoginFlagInTheRunningGame) {
    // The login flag counts only while the game runs: offline the box is active although the flag
    // is false, and in the game it follows the flag.
    const struct {
        EConnectionState State;
        bool Allowed;
        bool Active;
    } Cases[] = {{OFFLINE, false, true}, {GAME_RUNNING, false, false}, {GAME_RUNNING, true, true}};
    for (const auto& Case : Cases) {
        SetConnectionState(Case.State);
        PvPFramesAllowed = Case.Allowed;
        // Set back because an earlier case may have stored 1, which would hide a click that had no
        // effect.
        Preferences.CreaturePvPFrames = 0;
        auto Dialog = open(GENERAL_OPTIONS);
        auto* Box = dynamic_cast<CGeneralOptionsDialog*>(Dialog->getDialog())->getBox(
            CGeneralOptionsDialog::CREATURE_PVP_FRAMES);
        clickBody(*Dialog, Box);
        // Goes straight to the body's event handler, without the Ok button, to store the boxes.
        // The click on an inactive box left it unticked, so 0 is stored for that case.
        Dialog->getDialog()->handleEvent(1);
        EXPECT_EQ(Box->isActive(), Case.Active);
        EXPECT_EQ(Preferences.CreaturePvPFrames, Case.Active ? 1 : 0);
        queued();
    }
}

TEST_F(OptionsDialogsTest, ConsoleOptionsDisableTheOthersBoxWithoutChangingItsTick) {
    // Others starts ticked but inactive, since it depends on Status being on. This shows that
    // active and ticked are kept apart.
    Preferences.StatusMessages = false;
    Preferences.StatusMsgOfOthers = true;
    auto Dialog = open(CONSOLE_OPTIONS);
    EXPECT_STREQ(Dialog->getCaption(), "Console Options");
    auto* Body = dynamic_cast<CConsoleOptionsDialog*>(Dialog->getDialog());
    ASSERT_NE(Body, nullptr);
    CGUICheckbox* Status = Body->getBox(CConsoleOptionsDialog::STATUS_MESSAGES);
    CGUICheckbox* Others = Body->getBox(CConsoleOptionsDialog::STATUS_OF_OTHERS);
    EXPECT_FALSE(Others->isActive());
    EXPECT_TRUE(Others->isChecked());
    clickBody(*Dialog, Status);
    EXPECT_TRUE(Others->isActive());
    // Others can be unticked now that Status is on. Switching Status off again disables it and
    // leaves it unticked, so Ok stores false for both.
    clickBody(*Dialog, Others);
    clickBody(*Dialog, Status);
    EXPECT_FALSE(Others->isActive());
    EXPECT_FALSE(Others->isChecked());
    clickBody(*Dialog, Body->getBox(CConsoleOptionsDialog::TIME_STAMPS));
    click(*Dialog, Dialog->getThirdButton());
    EXPECT_EQ(OpenedAddresses,
              std::vector<std::string>{"https://olvek.test/guides/?page=manual&section=options#consoleoptions"});
    EXPECT_TRUE(Preferences.TimeStamps);
    // Neither the clicks nor Help ask for a new layout; Ok does. The flag is cleared by hand after
    // that, so that the Escape part below can show it stays false.
    EXPECT_FALSE(ConsoleNeedsRelayout);
    click(*Dialog, Dialog->getOkButton());
    EXPECT_TRUE(ConsoleNeedsRelayout);
    ConsoleNeedsRelayout = false;
    EXPECT_FALSE(Preferences.StatusMessages);
    EXPECT_FALSE(Preferences.StatusMsgOfOthers);
    EXPECT_FALSE(Preferences.TimeStamps);
    EXPECT_TRUE(Preferences.InfoMessages);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    SetActionState(ACTIONSTATE_DIALOG);
    Dialog = open(CONSOLE_OPTIONS);
    clickBody(*Dialog, dynamic_cast<CConsoleOptionsDialog*>(Dialog->getDialog())->getBox(0));
    Dialog->handleKey(27);
    EXPECT_FALSE(ConsoleNeedsRelayout);
    EXPECT_TRUE(Preferences.InfoMessages);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}
}  // namespace
