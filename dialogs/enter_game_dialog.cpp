/*
 * Collects the login data and passes it on: Ok stores the fields in the shared account object and
 * queues two control messages, and the connecting is left to their handling. The forms with and
 * without a token are one class; a switch flips a preference and queues ENTER_GAME, and
 * createEnterGameDialog reads that preference when it builds a form. Keys reach the edits through
 * the focus group, while the buttons of the frame and the check box reach handleEvent by their
 * event numbers.
 */
#include "dialogs/enter_game_dialog.h"

#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/random.h"
#include "graphics/text_style.h"
#include "gui/checkbox.h"
#include "gui/password_edit.h"
#include "gui/text_rectangle.h"
#include "net/account.h"
#include "platform/key_codes.h"

namespace {
constexpr int ENTER_GAME_BODY_WIDTH = 200;
constexpr int ENTER_GAME_BODY_HEIGHT = 115, TOKEN_BODY_HEIGHT = 144;
// The token row pushes the rows below it down by this much.
constexpr int TOKEN_ROW_SHIFT = 30;
constexpr int ENTER_GAME_LABEL_WIDTH = 107, ENTER_GAME_LABEL_HEIGHT = 14;
constexpr int EDIT_X = -86, ENTER_GAME_EDIT_HEIGHT = 16;
constexpr int ENTER_GAME_CHECKBOX_Y = 55, ENTER_GAME_CHECKBOX_HEIGHT = 24;
constexpr int LINK_Y = 87, LINK_HEIGHT = 28;

// 1, 2 and 1000 are wired to the buttons of the frame in createEnterGameDialog, 2000 to the check
// box in the constructor.
enum : int { ENTER_GAME_EVENT_OK = 1, ENTER_GAME_EVENT_CANCEL = 2, EVENT_SWITCH_FORM = 1000, EVENT_STAY_LOGGED = 2000 };
constexpr const char* ACCOUNT_CREATION_PAGE = "account/?page=create";

// The edits stop one character short of what the account data accepts, which counts the terminator.
constexpr int ACCOUNT_EDIT_LENGTH = TAccountManager::ACCOUNT_NAME_LENGTH - 1;
constexpr int PASSWORD_EDIT_LENGTH = TAccountManager::ACCOUNT_PASSWORD_LENGTH - 1;
constexpr int TOKEN_EDIT_LENGTH = TAccountManager::ACCOUNT_TOKEN_LENGTH - 1;

void CloseDialog() { SetActionState(ACTIONSTATE_NONE); }
}  // namespace

CEnterGameDialog::CEnterGameDialog(CGUILink::TOpenFunction OpenURL, bool WithToken) try {
    setSize(ENTER_GAME_BODY_WIDTH, WithToken ? TOKEN_BODY_HEIGHT : ENTER_GAME_BODY_HEIGHT);
    // Must exist before the first AddRow, which enters each edit into it.
    FocusGroup = std::make_unique<CGUIFocusGroup>();
    const int Shift = WithToken ? TOKEN_ROW_SHIFT : 0;

    // Adds one edit and its label to the body and returns the edit as a plain pointer. It is the
    // same object that was passed in, so the caller can cast it back to its own type.
    auto AddRow = [this](const char* Label, int LabelY, std::unique_ptr<CGUIEdit> Edit, int EditY) {
        // Fetched first, because release() below leaves the unique_ptr empty.
        CGUIEdit* Field = Edit.get();
        Field->setFocusGroup(FocusGroup.get());
        appendChild(Edit.release());  // takes ownership
        placeChildSized(Field, EDIT_X, EditY, 0, ENTER_GAME_EDIT_HEIGHT);
        appendChild(new CGUITextRectangle(LABEL_STYLE, Label, false, 0, LabelY, ENTER_GAME_LABEL_WIDTH,
                                          ENTER_GAME_LABEL_HEIGHT));  // takes ownership
        return Field;
    };
    AccountEdit = static_cast<CGUIPasswordEdit*>(
        AddRow("Account name:", 2, std::make_unique<CGUIPasswordEdit>(ACCOUNT_EDIT_LENGTH), 0));
    PasswordEdit = static_cast<CGUIPasswordEdit*>(
        AddRow("Password:", 31, std::make_unique<CGUIPasswordEdit>(PASSWORD_EDIT_LENGTH), 29));
    // The row at 59 needs the place of the check box, which otherwise stands at 55. With the shift
    // of 30 the check box moves to 85 and the link from 87 to 117.
    if (WithToken) TokenEdit = AddRow("Token:", 60, std::make_unique<CGUIEdit>(TOKEN_EDIT_LENGTH, false), 59);

    const std::string Page = WebsiteAddress() + ACCOUNT_CREATION_PAGE;
    auto Link = std::make_unique<CGUILink>("If you don't have\nan account yet:", "Create Account", Page.c_str(),
                                           OpenURL, LABEL_STYLE);
    CGUILink* LinkPlace = Link.get();
    appendChild(Link.release());  // takes ownership
    placeChildSized(LinkPlace, 0, LINK_Y + Shift, 0, LINK_HEIGHT);

    auto Checkbox = std::make_unique<CGUICheckbox>("Stay logged in for session", this, EVENT_STAY_LOGGED);
    Checkbox->setChecked(Preferences.StayLoggedDefault);
    StayLoggedCheckbox = Checkbox.get();
    appendChild(Checkbox.release());  // takes ownership
    placeChildSized(StayLoggedCheckbox, 0, ENTER_GAME_CHECKBOX_Y + Shift, ENTER_GAME_BODY_WIDTH,
                    ENTER_GAME_CHECKBOX_HEIGHT);

    // Gives handleKey an active edit from the start; without one it raises an error.
    FocusGroup->setFocus(AccountEdit);
    update();
}
PASS_ON(WithToken)

void CEnterGameDialog::handleKey(int Key) try {
    // Stands before the early returns, so that Enter and Escape count too.
    AddTimeEntropy();
    if (Key == KEY_ENTER) {
        handleEvent(ENTER_GAME_EVENT_OK);
        return;
    }
    if (Key == KEY_ESCAPE) {
        handleEvent(ENTER_GAME_EVENT_CANCEL);
        return;
    }
    CGUIEdit* FocusEdit = FocusGroup->getActive();
    CHECK_AS(FocusEdit != nullptr, "FocusEdit!=NULL");
    FocusEdit->handleKey(Key);
}
PASS_ON(Key)

void CEnterGameDialog::handleEvent(int Event) try {
    switch (Event) {
        case ENTER_GAME_EVENT_OK: {
            TAccountManager& Account = TAccountManager::getInstance();
            Account.setLogin(AccountEdit->getText());
            Account.setPassword(PasswordEdit->getText());
            // Called in both forms, so that no token of an earlier login stays in the account
            // object.
            Account.setToken(TokenEdit != nullptr ? TokenEdit->getText() : "");
            // The order matters: the connection is queued before the wait for the character list
            // that depends on it.
            PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
            PostControlMessage(WAIT_CHARACTER_LIST, 0, 0);
            CloseDialog();
            break;
        }
        // The preference has to change before the next form is built, since the factory chooses by
        // it: true becomes false here, and the next form has no token row.
        case EVENT_SWITCH_FORM:
            // The other form opens empty before anything already queued.
            Preferences.LinkedAuthenticator = !Preferences.LinkedAuthenticator;
            PostControlMessageFront(ENTER_GAME, 0, 0);
            CloseDialog();
            break;
        case EVENT_STAY_LOGGED:
            // Takes effect with the click, not with Ok: Cancel does not undo it, and a form opened
            // by a switch starts with the same choice. The dialog stays open.
            Preferences.StayLoggedDefault = StayLoggedCheckbox->isChecked();
            break;
        // Cancel has no case of its own and ends here, with nothing typed passed to the account.
        default:
            CloseDialog();
            break;
    }
}
PASS_ON(Event)

CGUIModalDialog* DialogFactory::createEnterGameDialog() try {
    // Read once, so that the form and the third button agree: the button names the form it leads
    // to, "No Auth." while the token is shown.
    const bool WithToken = Preferences.LinkedAuthenticator;
    auto Body = std::make_unique<CEnterGameDialog>(OpenWebAddress, WithToken);
    // The frame takes the body over below, but the buttons still need it as their receiver.
    CEnterGameDialog* Form = Body.get();
    auto Dialog = FrameAround("Enter Game", std::move(Body));
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Form, ENTER_GAME_EVENT_OK);
    Dialog->setCancelButton("Cancel", Form, ENTER_GAME_EVENT_CANCEL);
    Dialog->setThirdButton(WithToken ? "No Auth." : "Auth.", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Form,
                           EVENT_SWITCH_FORM);
    return Dialog.release();
}
PASS_ON()
