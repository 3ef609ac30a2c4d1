/*
 * Tests the login form from typing to its effects on the account data, the preferences and the
 * control message queue. Each test opens the form with openForm(), which also collects its edit
 * fields, then types and answers by key or click. LinkedAuthenticator in the global preferences
 * decides whether the form has two fields or a third one for the token, so the fixture sets it
 * first and restores the preferences at the end.
 */
#include "dialogs/enter_game_dialog.h"

#include "appstate/action_state.h"
#include "appstate/preferences.h"
#include "gui/checkbox.h"
#include "gui/link.h"
#include "gui/password_edit.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/account.h"
#include "platform/key_codes.h"
#include "tests/dialogs/login_road_scene.h"

namespace {
const TQueued CONNECT{CONNECT_LOGIN_SERVICE, 0, 0};
const TQueued WAIT{WAIT_CHARACTER_LIST, 0, 0};

class EnterGameDialogTest : public LoginRoadScene {
protected:
    void SetUp() override {
        LoginRoadScene::SetUp();
        // The form writes to the global preferences, so the whole structure is copied here and put
        // back in TearDown.
        Saved = Preferences;
        Preferences.LinkedAuthenticator = false;
        // Recognisable old values let a test tell an account that was left alone from one that was
        // overwritten.
        setAccount("old", "old-secret", "old");
    }
    void TearDown() override {
        Preferences = Saved;
        setAccount("", "", "");
        LoginRoadScene::TearDown();
    }
    static void setAccount(const char* Login, const char* Password, const char* Token) {
        TAccountManager& Account = TAccountManager::getInstance();
        Account.setLogin(Login);
        Account.setPassword(Password);
        Account.setToken(Token);
    }
    static std::vector<std::string> account() {
        const TAccountManager& Account = TAccountManager::getInstance();
        return {Account.getLogin(), Account.getPassword(), Account.getToken()};
    }
    // Edits holds plain pointers into the form just opened: login, password and, if present,
    // token. They are valid only as long as that dialog lives, and each call replaces them.
    std::unique_ptr<CGUIModalDialog> openForm() {
        auto Dialog = open(ENTER_GAME);
        if (Dialog != nullptr) Edits = find<CGUIEdit>(Dialog->getDialog());
        return Dialog;
    }

    TPreferences Saved;
    std::vector<CGUIEdit*> Edits;
};

TEST_F(EnterGameDialogTest, OkStoresTheFormAndStartsTheConnection) {
    const struct {
        const char* How;
        bool Ok;
    } Answers[] = {{"Enter", true}, {"Ok", true}, {"Escape", false}, {"Cancel", false}};
    for (const auto& Answer : Answers) {
        SCOPED_TRACE(Answer.How);
        SetActionState(ACTIONSTATE_DIALOG);
        setAccount("old", "old-secret", "old");
        auto Dialog = openForm();
        ASSERT_NE(Dialog, nullptr);
        EXPECT_STREQ(Dialog->getCaption(), "Enter Game");
        // The third button is labelled with the form it switches to, so the form without a token
        // field says "Auth.".
        EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok", "Auth."}));
        EXPECT_EQ(Dialog->getDialog()->getWidth(), 200);
        EXPECT_EQ(Dialog->getDialog()->getHeight(), 115);
        // Both fields are masked, and each stops one short of what the account data takes.
        ASSERT_EQ(Edits.size(), 2u);
        for (CGUIEdit* Edit : Edits) EXPECT_NE(dynamic_cast<CGUIPasswordEdit*>(Edit), nullptr);
        EXPECT_EQ(Edits[0]->getMaxLength(), 30);
        EXPECT_EQ(Edits[1]->getMaxLength(), 29);
        EXPECT_TRUE(Edits[0]->isFocused());

        // The tab character moves the focus from the login to the password field, so one string
        // fills both.
        type(*Dialog, "acc1\tsecret");
        // Wrapped in std::string so that the characters are compared and not the addresses of two
        // literals.
        if (Answer.How == std::string("Enter")) Dialog->handleKey(13);
        if (Answer.How == std::string("Escape")) Dialog->handleKey(27);
        if (Answer.How == std::string("Ok")) click(*Dialog, Dialog->getOkButton());
        if (Answer.How == std::string("Cancel")) click(*Dialog, Dialog->getCancelButton());
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        if (Answer.Ok) {
            // The stored token "old" is emptied too: the form without a token field must not leave
            // an earlier token to be sent along.
            EXPECT_EQ(account(), (std::vector<std::string>{"acc1", "secret", ""}));
            // The order matters: the connection is asked for first and the wait for the character
            // list follows it.
            EXPECT_EQ(takeQueued(), (std::vector<TQueued>{CONNECT, WAIT}));
        } else {
            EXPECT_EQ(account(), (std::vector<std::string>{"old", "old-secret", "old"}));
            EXPECT_TRUE(takeQueued().empty());
        }
    }

    // Empty fields are sent as they are.
    auto Dialog = openForm();
    Dialog->handleKey(13);
    EXPECT_EQ(account(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(takeQueued(), (std::vector<TQueued>{CONNECT, WAIT}));
}

TEST_F(EnterGameDialogTest, AuthSwitchesToTheTokenFormBeforeAnythingQueued) {
    // Queued before the form is opened, so that the check below can show ENTER_GAME going in ahead
    // of a message that was already waiting.
    PostControlMessage(INFO, 0, 0);
    auto Dialog = openForm();
    type(*Dialog, "typed");
    click(*Dialog, Dialog->getThirdButton());
    EXPECT_TRUE(Preferences.LinkedAuthenticator);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(takeQueued(), (std::vector<TQueued>{{ENTER_GAME, 0, 0}, {INFO, 0, 0}}));

    // The token form opens empty; its token field shows what is typed.
    SetActionState(ACTIONSTATE_DIALOG);
    // The new form is built before the assignment destroys the old one, and Edits already points
    // into the new one.
    Dialog = openForm();
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok", "No Auth."}));
    // The token row makes the form 144 - 115 = 29 higher.
    EXPECT_EQ(Dialog->getDialog()->getHeight(), 144);
    ASSERT_EQ(Edits.size(), 3u);
    EXPECT_STREQ(Edits[0]->getText(), "");
    EXPECT_EQ(dynamic_cast<CGUIPasswordEdit*>(Edits[2]), nullptr);
    EXPECT_EQ(Edits[2]->getMaxLength(), 8);
    type(*Dialog, "acc1\tsecret\t123456789");
    // Shift+Tab steps back from the token to the password, so the '!' is added behind "secret".
    // The token keeps eight of the nine digits typed.
    Dialog->handleKey(KEY_TAB | KEY_SHIFT);
    Dialog->handleKey('!');
    Dialog->handleKey(13);
    EXPECT_EQ(account(), (std::vector<std::string>{"acc1", "secret!", "12345678"}));
    EXPECT_EQ(takeQueued(), (std::vector<TQueued>{CONNECT, WAIT}));

    SetActionState(ACTIONSTATE_DIALOG);
    Dialog = openForm();
    // Switching back works the same way: the preference is cleared and the form is queued again,
    // without any connection being started.
    click(*Dialog, Dialog->getThirdButton());
    EXPECT_FALSE(Preferences.LinkedAuthenticator);
    EXPECT_EQ(takeQueued(), (std::vector<TQueued>{{ENTER_GAME, 0, 0}}));
}

TEST_F(EnterGameDialogTest, TheCheckBoxKeepsItsChoiceAndTheLinkOpensTheAccountPage) {
    for (bool Initially : {true, false}) {
        SCOPED_TRACE(Initially);
        // Escape in the first pass left the state at ACTIONSTATE_NONE, and the check that the form
        // stays open needs it set again.
        SetActionState(ACTIONSTATE_DIALOG);
        Preferences.StayLoggedDefault = Initially;
        auto Dialog = openForm();
        auto Boxes = find<CGUICheckbox>(Dialog->getDialog());
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0]->isChecked(), Initially);
        EXPECT_EQ(Boxes[0]->getLabel()->getLine(0), std::string("Stay logged in for session"));
        // The click writes the preference at once and not on Ok, which is why Escape further down
        // does not undo it.
        Boxes[0]->handleLeftButtonUp(1, 1, 0);
        EXPECT_EQ(Preferences.StayLoggedDefault, !Initially);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG) << "the form stays open";
        Dialog->handleKey(27);
        EXPECT_EQ(Preferences.StayLoggedDefault, !Initially);
    }

    auto Dialog = openForm();
    auto Links = find<CGUILink>(Dialog->getDialog());
    ASSERT_EQ(Links.size(), 1u);
    EXPECT_EQ(Links[0]->getDestination(), "https://olvek.test/account/?page=create");
    EXPECT_EQ(Links[0]->getButton()->getText(), std::string("Create Account"));
    // Event 1 opens the link through the scene's OpenURL service, so nothing leaves the test.
    Links[0]->handleEvent(1);
    EXPECT_EQ(OpenedAddresses, std::vector<std::string>{"https://olvek.test/account/?page=create"});
}
}  // namespace
