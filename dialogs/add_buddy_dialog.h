// Asks for a character name and asks the server to add it to the VIP list.
#pragma once
#include "gui/composite.h"

class CGUIEdit;

class CAddBuddyDialog : public CGUIComposite {
public:
    enum : int { EVENT_ADD = 1, EVENT_CANCEL = 2 };

    CAddBuddyDialog();

    // Enter adds, Escape cancels, other keys go to the name.
    void handleKey(int Key) override;
    // Add sends the name unless it is empty; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEdit* getEdit() const { return Edit; }

private:
    CGUIEdit* Edit = nullptr;  // a child
};
