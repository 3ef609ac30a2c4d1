// The login form: account name and password, masked, and in the form for accounts with an authenticator a token;
// "Stay logged in for session" and a link to create an account. Its Ok starts the connection to the login service.
#pragma once
#include <memory>

#include "gui/composite.h"
#include "gui/focus_group.h"
#include "gui/link.h"

class CGUICheckbox;
class CGUIEdit;
class CGUIModalDialog;
class CGUIPasswordEdit;

class CEnterGameDialog : public CGUIComposite {
public:
    // WithToken: the form with the token field.
    CEnterGameDialog(CGUILink::TOpenFunction OpenURL, bool WithToken);
    ~CEnterGameDialog() override = default;

    // Every key feeds the random generator's entropy first; Enter is Ok, Escape Cancel, the rest goes to the
    // focused edit.
    void handleKey(int Key) override;
    // 1 Ok; 1000 switches to the other form; 2000 the check box was clicked; any other event closes.
    void handleEvent(int Event) override;

private:
    CGUIPasswordEdit* AccountEdit = nullptr;  // children
    CGUIPasswordEdit* PasswordEdit = nullptr;
    CGUIEdit* TokenEdit = nullptr;  // null in the form without a token
    CGUICheckbox* StayLoggedCheckbox = nullptr;
    std::unique_ptr<CGUIFocusGroup> FocusGroup;
};

namespace DialogFactory {
// "Enter Game" in the form the preferences choose.
CGUIModalDialog* createEnterGameDialog();
}  // namespace DialogFactory
