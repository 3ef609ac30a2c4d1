/*
 * Checks which modal dialog or context menu the dialog factory builds for a control message, and
 * what its buttons and keys then send. The dialog tests go through open(), which fills the
 * fixture's message and hands the dialog back as an owning pointer, and then drive it by keys or
 * clicks. Answers are read from the main window's probe log, the action state, the account's token
 * or the control message queue. The menu tests call createDialogForGameStep instead, with the size
 * of the area and, where it matters, the pointer's position in the request.
 */
#include "dialogs/dialog_factory.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/help.h"
#include "app/screen_parts.h"
#include "appstate/action_state.h"
#include "dialogs/enter_text_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/yes_no_dialog.h"
#include "graphics/font.h"
#include "gui/edit.h"
#include "gui/frame_window.h"
#include "gui/link.h"
#include "gui/text_button.h"
#include "gui/wrapping_text.h"
#include "mapview/automap_context_menu.h"
#include "mapview/edit_context_menu.h"
#include "mapview/object_context_menu.h"
#include "mapview/wares_list_context_menu.h"
#include "net/account.h"
#include "tests/dialogs/dialog_scene.h"

namespace {
class DialogFactoryTest : public DialogScene {
protected:
    void TearDown() override {
        // The queue and the account are global and outlive the fixture, so a message or token left
        // here would show up in the next test.
        GetControlMessageQueue().clear();
        TAccountManager::getInstance().setToken("");
        DialogScene::TearDown();
    }
    // The data words go into the message, while caption, text and event travel beside it in the
    // request. The request only points to the message, so that is a member and not a local. The
    // result is null for a type the factory has no row for.
    std::unique_ptr<CGUIModalDialog> open(int Type, TDataWord Data1 = 0, TDataWord Data2 = 0,
                                          const char* Caption = nullptr, const char* Text = nullptr, int Event = 0) {
        Message = {Type, Data1, Data2};
        return std::unique_ptr<CGUIModalDialog>(DialogFactory::createDialog({&Message, Caption, Text, Event}));
    }
    // Puts a line feed between the lines but none before the first. A body that is no
    // CGUITextRectangle gives an empty string, so the comparison fails instead of the test
    // crashing.
    static std::string bodyText(CGUIModalDialog& Dialog) {
        auto* Text = dynamic_cast<CGUITextRectangle*>(Dialog.getDialog());
        std::string Joined;
        for (int Line = 0; Text != nullptr && Line < Text->getNumberOfLines(); ++Line)
            Joined += std::string(Line > 0 ? "\n" : "") + Text->getLine(Line);
        return Joined;
    }
    CMessageQueue::TMessageData Message;
};

TEST_F(DialogFactoryTest, QuestionsAndNoticesHaveTheirButtonsAndTargets) {
    const struct {
        int Type;
        const char* Caption;
        const char* Text;
        int Event;
        std::vector<std::string> Buttons;
        int EnterEvent;  // at the main window; 0: Enter closes nothing there
        int EscapeEvent;
    } Cases[] = {
        {CONFIRM_EXIT, "Warning", "Are you sure?", 506, {"No", "Yes"}, 506, 2},
        {LINK_COPY_WARNING, "Link Copy Warning", "Copy?", 33, {"No", "Yes"}, 33, 2},
        {CONFIRM_EXPORT, "Export Data", "Export?", 409, {"No", "Yes"}, 409, 2},
        {CONNECTION_TROUBLE, nullptr, nullptr, 0, {"Abort"}, 0, 29},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Type);
        // The log grows across the cases; without this the second case would also see the events
        // of the first.
        Log.clear();
        auto Dialog = open(Case.Type, 0, 0, Case.Caption, Case.Text, Case.Event);
        ASSERT_NE(Dialog, nullptr);
        EXPECT_EQ(buttonTexts(*Dialog), Case.Buttons);
        ASSERT_NE(dynamic_cast<CYesNoDialog*>(Dialog->getDialog()), nullptr);
        Dialog->handleKey(13);
        Dialog->handleKey(27);
        Dialog->handleKey('y');
        Dialog->handleKey('N');
        // Enter, Escape, 'y' and 'N' are pressed in turn on the same dialog, which stays alive
        // because the test owns it. 'y' answers like Enter and 'N' like Escape: CONFIRM_EXIT gives
        // 506, 2, 506, 2, while CONNECTION_TROUBLE gives only 29, 29.
        std::vector<int> Expected;
        if (Case.EnterEvent != 0) Expected.push_back(Case.EnterEvent);
        Expected.push_back(Case.EscapeEvent);
        if (Case.EnterEvent != 0) Expected.push_back(Case.EnterEvent);
        Expected.push_back(Case.EscapeEvent);
        EXPECT_EQ(mainWindowEvents(), Expected);
    }
    // Opened without caption or text, this dialog brings its own.
    auto Lost = open(CONNECTION_TROUBLE);
    EXPECT_STREQ(Lost->getCaption(), "Warning");
    EXPECT_EQ(bodyText(*Lost), "Connection lost. Please wait.");
}

TEST_F(DialogFactoryTest, DeathDialogStatesTheReductionAndOffersTheStore) {
    // The lambda below captures nothing, so it can reach this list only because it is static. A
    // static keeps its content when the test is repeated in one run, hence the clear().
    static std::vector<int> Closed;
    Closed.clear();
    DialogServices().CloseContentWindow = [](int Identifier) { Closed.push_back(Identifier); };
    // Kind 1 with 80 percent remaining is worded as a reduction by 100 - 80 = 20%. The trade is
    // closed while the dialog is being built, before any button is pressed.
    auto Dialog = open(DEATH, 1, 80);
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(Closed, std::vector<int>{10}) << "the trade with a merchant ends";
    EXPECT_STREQ(Dialog->getCaption(), "You are dead");
    EXPECT_NE(bodyText(*Dialog).find("This death penalty has been reduced by 20%\nbecause it was an unfair fight."),
              std::string::npos);
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok", "Store"}));
    // The clicks go Ok, Cancel, Store, which is not the order of the labels above, so the events
    // come as 510, 506, 920.
    click(*Dialog, Dialog->getOkButton());
    click(*Dialog, Dialog->getCancelButton());
    click(*Dialog, Dialog->getThirdButton());
    EXPECT_EQ(mainWindowEvents(), (std::vector<int>{510, 506, 920}));

    // With 0 remaining the reduction reads 100%. Kind 7 is given the same plain text as kind 0, so
    // a kind without wording of its own still yields a usable message.
    const struct {
        int Kind, Remaining;
        const char* Contains;
    } Texts[] = {
        {1, 0, "reduced by 100%\nbecause it was an unfair fight."},
        {0, 0, "in exchange for a small sacrifice.\n\nSimply click on 'Ok'"},
        {7, 0, "in exchange for a small sacrifice.\n\nSimply click on 'Ok'"},
        {2, 0, "blessed with the Adventurer's Blessing."},
        {3, 0, "click on 'Store' to shop for them and to resume your journeys!"},
    };
    for (const auto& Text : Texts) {
        SCOPED_TRACE(Text.Kind);
        EXPECT_NE(DeathText(Text.Kind, Text.Remaining).find(Text.Contains), std::string::npos);
    }
}

TEST_F(DialogFactoryTest, MessageBoxesShowTheirTextWithOkOnly) {
    char* Text = new char[6]{'H', 'e', 'l', 'l', 'o', 0};
    // This type carries caption and text in its two data words; the types in the loop below get
    // them from the request's Caption and Text instead.
    auto Box = open(MESSAGE_BOX, "Updating", Text);
    delete[] Text;  // the message's own; the dialog keeps a copy
    ASSERT_NE(Box, nullptr);
    EXPECT_STREQ(Box->getCaption(), "Updating");
    EXPECT_EQ(buttonTexts(*Box), std::vector<std::string>{"Ok"});
    auto* Body = dynamic_cast<CGUIWrappingTextRectangle*>(Box->getDialog());
    ASSERT_NE(Body, nullptr);
    EXPECT_EQ(Body->getLines(), std::vector<std::string>{"Hello"});
    // The scene starts every test in ACTIONSTATE_DIALOG, so ACTIONSTATE_NONE afterwards can only
    // come from the box closing.
    Box->handleKey(27);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE) << "Escape closes a box without Cancel";

    for (int Type : {ACCOUNT_DATA_WARNING, MESSAGE_OF_THE_DAY}) {
        SCOPED_TRACE(Type);
        auto Worded = open(Type, 0, 0, "Title", "Worded text");
        EXPECT_STREQ(Worded->getCaption(), "Title");
        EXPECT_EQ(dynamic_cast<CGUIWrappingTextRectangle*>(Worded->getDialog())->getLines(),
                  std::vector<std::string>{"Worded text"});
    }
    auto Formatted = open(FORMATTED_MESSAGE_BOX, "Hint", "Plain <b>text</b>");
    ASSERT_NE(Formatted, nullptr);
    EXPECT_EQ(buttonTexts(*Formatted), std::vector<std::string>{"Ok"});
}

// A refusal or an advice whose text is empty, starts with a NUL or is one line feed shows an empty box the size of
// an empty server question, which Enter closes.
TEST_F(DialogFactoryTest, AMessageBoxOfAnEmptyTextIsAnEmptyBox) {
    // The length 7 is given because a string built from the bare literal would end at its leading
    // NUL: one NUL and the six letters of "Hidden" make 7.
    for (const std::string& Sent :
         {std::string(), std::string("\0Hidden", 7), std::string("\n"), std::string("\n\n")}) {
        SCOPED_TRACE(testing::PrintToString(Sent));
        char* Text = new char[Sent.size() + 1];
        // Copies by length and not up to a NUL, so that the letters behind the leading NUL really
        // are in the buffer and could show if the box read past it.
        std::copy(Sent.begin(), Sent.end(), Text);
        Text[Sent.size()] = 0;
        auto Box = open(MESSAGE_BOX, "Sorry", Text);
        delete[] Text;
        ASSERT_NE(Box, nullptr);
        // All four texts must give this same rectangle; even two line feeds add no height.
        EXPECT_EQ(Box->getDialog()->getRect(), (TRectangle{18, 32, 212, 68}));
        EXPECT_EQ(buttonTexts(*Box), std::vector<std::string>{"Ok"});
        // Enter left the state at ACTIONSTATE_NONE in the pass before. Without setting it back,
        // the check below would hold even if this box stayed open.
        SetActionState(ACTIONSTATE_DIALOG);
        Box->handleKey(KEY_ENTER);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    }
}

TEST_F(DialogFactoryTest, InfoShowsTheAboutBoxWithTheOfficialWebsite) {
    auto Info = open(INFO);
    ASSERT_NE(Info, nullptr);
    EXPECT_STREQ(Info->getCaption(), "Info");
    EXPECT_EQ(buttonTexts(*Info), std::vector<std::string>{"Ok"});
    auto* Frame = dynamic_cast<CGUIFrameWindow*>(Info->getDialog());
    ASSERT_NE(Frame, nullptr);
    CGUIComponent* Box = Frame->getWindow();
    EXPECT_EQ(Box->getWidth(), 190);
    EXPECT_EQ(Box->getHeight(), 111);
    // rfind with position 0 can match only at the very start, so 0 means that the text begins with
    // these two lines.
    EXPECT_EQ(std::string(AboutText()).rfind("Olvek Linux Client\nVersion 10.98\n", 0), 0u);
    // Keeps the first link among the children; the null test makes the loop pass over later ones.
    CGUILink* Link = nullptr;
    for (CGUIComponent* Child = Box->getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (Link == nullptr) Link = dynamic_cast<CGUILink*>(Child);
    ASSERT_NE(Link, nullptr);
    // The host is the one the scene's WebHost service returns.
    EXPECT_EQ(Link->getDestination(), "https://olvek.test/");
    // The line shows the host name, whole, left of the button.
    const CGUITextRectangle* Shown = Link->getTextRectangle();
    EXPECT_STREQ(Shown->getLine(0), "olvek.test");
    // The text measured in its own font must fit the field, and the field must end at or before
    // the left edge of the button, so the address is neither cut nor covered.
    EXPECT_LE(GetTextWidth(Shown->getStyle().FontNumber, Shown->getLine(0), WHOLE_TEXT, false), Shown->getWidth());
    EXPECT_LE(Shown->getRect().right(), Link->getButton()->getRect().x);
    // Event 1 makes the link open its destination, which lands in OpenedAddresses through the
    // scene's OpenURL service.
    Link->handleEvent(1);
    EXPECT_EQ(OpenedAddresses, std::vector<std::string>{"https://olvek.test/"});
}

TEST_F(DialogFactoryTest, TypesWithoutARowOpenNothing) {
    // Messages the game step acts on itself never reach the factory with a row.
    for (int Type : {OPEN_PREMIUM_PANEL, SERVER_MODAL_DIALOG_END}) {
        SCOPED_TRACE(Type);
        EXPECT_FALSE(DialogFactory::hasCreator(Type));
        EXPECT_EQ(open(Type), nullptr);
    }
    // Only the presence of a row is asked for. No dialog is built, so none of these types needs
    // its data or services here.
    for (int Type : {1, 2, 5, 7, 8, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 30, 31, 32, 33, 34, 35, 45, 47, 63, 70, 71, 72, 75, 76})
        EXPECT_TRUE(DialogFactory::hasCreator(Type)) << Type;
}

TEST_F(DialogFactoryTest, TokenDialogStoresTheTokenAndDropsTheRetryOnCancel) {
    enum Answer { OK, ESCAPE, DELETED };
    const struct {
        const char* Name;
        Answer How;
        std::string Token;
        // Two messages wait, RELOGIN in front of INFO. Ok leaves both, so 2 remain with RELOGIN
        // first; the other answers take RELOGIN out, so 1 remains and INFO is first.
        int QueueLeft;
    } Cases[] = {{"Ok", OK, "12345678", 2}, {"Escape", ESCAPE, "", 1}, {"deleted unanswered", DELETED, "", 1}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        GetControlMessageQueue().clear();
        // An older token is in place so that an abandoned dialog is seen to empty it and not
        // merely to leave it alone.
        TAccountManager::getInstance().setToken("old");
        PostControlMessage(RELOGIN, 0, 0);
        PostControlMessage(INFO, 0, 0);
        SetActionState(ACTIONSTATE_DIALOG);
        // The first data word names the type of the waiting message that is dropped when no token
        // is given.
        auto Dialog = open(TOKEN_REQUEST, RELOGIN);
        ASSERT_NE(Dialog, nullptr);
        EXPECT_STREQ(Dialog->getCaption(), "Two-Factor Authentication");
        // Nine digits are typed and the field keeps eight; the last one is refused.
        for (char Key : std::string("123456789")) Dialog->handleKey(Key);
        auto* Token = dynamic_cast<CEnterTextDialog*>(Dialog.get());
        ASSERT_NE(Token, nullptr);
        EXPECT_STREQ(Token->getInput()->getText(), "12345678");
        if (Case.How == OK) Dialog->handleKey(13);
        if (Case.How == ESCAPE) Dialog->handleKey(27);
        // The unanswered dialog gets no key, so for it alone the state must still be
        // ACTIONSTATE_DIALOG.
        EXPECT_EQ(GetActionState() == ACTIONSTATE_NONE, Case.How != DELETED);
        // Destroyed before token and queue are checked, because in the unanswered case it is the
        // destruction that drops the retry.
        Dialog.reset();
        EXPECT_EQ(TAccountManager::getInstance().getToken(), Case.Token);
        // An assertion that stops the test, so that peek() below is not called on a queue of
        // unexpected length.
        ASSERT_EQ(GetControlMessageQueue().size(), Case.QueueLeft);
        EXPECT_EQ(GetControlMessageQueue().peek().Type, Case.QueueLeft == 2 ? RELOGIN : INFO);
    }
}
}  // namespace

// The menus open through the game step's hook at the pointer, inside the main window.
TEST_F(DialogFactoryTest, TheAttackMenuOpensAtThePointer) {
    // Filled by hand because open() goes through createDialog, which returns null for this type,
    // as the last check shows.
    Message = {ATTACK_CONTEXT_MENU, 0x40000005, 0};
    TDialogRequest Request;
    Request.Message = &Message;
    Request.PointerX = 30;
    Request.PointerY = 40;
    Request.Width = 800;
    Request.Height = 600;
    std::unique_ptr<CGUIComponent> Menu(DialogFactory::createDialogForGameStep(Request));
    auto* Attack = dynamic_cast<CAttackContextMenu*>(Menu.get());
    ASSERT_NE(Attack, nullptr);
    EXPECT_EQ(Attack->getRect().x, 30);
    EXPECT_EQ(Attack->getRect().y, 40);
    auto* First = dynamic_cast<CGUIContextMenuAction*>(Attack->getFirstChild());
    ASSERT_NE(First, nullptr);
    EXPECT_STREQ(First->getText(), "Attack");
    EXPECT_EQ(DialogFactory::createDialog({&Message}), nullptr);
}

// Each of the other menus has its row; the automap menu takes its record over, so the message no longer frees it.
TEST_F(DialogFactoryTest, TheOtherMenusOpenThroughTheirRows) {
    TDialogRequest Request;
    // The request points to the fixture's message, so assigning a new Message is enough to ask for
    // the next menu.
    Request.Message = &Message;
    Request.Width = 800;
    Request.Height = 600;
    Message = {WARES_LIST_CONTEXT_MENU, 1, 0};
    std::unique_ptr<CGUIComponent> Wares(DialogFactory::createDialogForGameStep(Request));
    EXPECT_NE(dynamic_cast<CWaresListContextMenu*>(Wares.get()), nullptr);
    // The cast to the base type hands the record over as an owned one. A 0 in the data word
    // afterwards shows that the message has let go of it, so it is not freed twice.
    Message = {AUTOMAP_CONTEXT_MENU, static_cast<TOwnedRecord*>(new TAutomapMenuData()), 0};
    std::unique_ptr<CGUIComponent> Automap(DialogFactory::createDialogForGameStep(Request));
    EXPECT_NE(dynamic_cast<CAutomapContextMenu*>(Automap.get()), nullptr);
    EXPECT_EQ(Message.Data1.number(), 0);
    // The edit and the skills panel are looked up when the menu is built: one that has gone since opens nothing.
    auto Edit = std::make_unique<CGUIEdit>(10, false);
    // The message holds the edit's number and not its address, which is why the same message can
    // be used again once the edit is destroyed.
    Message = {EDIT_CONTEXT_MENU, Edit->getNumber(), 0};
    std::unique_ptr<CGUIComponent> EditMenu(DialogFactory::createDialogForGameStep(Request));
    EXPECT_NE(dynamic_cast<CEditContextMenu*>(EditMenu.get()), nullptr);
    Edit.reset();
    EXPECT_EQ(DialogFactory::createDialogForGameStep(Request), nullptr);
    Message = {SKILLS_CONTEXT_MENU, SKILLS_WINDOW, 0};
    EXPECT_EQ(DialogFactory::createDialogForGameStep(Request), nullptr);
    // Without a game screen there is no console to open a console menu on.
    Message = {CONSOLE_TAB_CONTEXT_MENU, 0, 0};
    // Unlike the edit and the skills panel, a lacking console is a failed check and not a quiet
    // null.
    EXPECT_FAILS_WITH(DialogFactory::createDialogForGameStep(Request), "_ConsoleWindow!=NULL");
    // Relies on the menu types being numbered without a gap between these two; a type put in
    // between needs a row as well.
    for (int Type = BUDDYLIST_CONTEXT_MENU; Type <= WARES_LIST_CONTEXT_MENU; ++Type)
        EXPECT_TRUE(DialogFactory::hasCreator(Type)) << Type;
}
