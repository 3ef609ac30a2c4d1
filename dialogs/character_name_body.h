// The body of the dialogs that ask for one character name: a label above a focused name field. Enter confirms,
// Escape cancels; a confirmed, non-empty name goes to sendName, and every event closes the dialog.
#pragma once
#include "gui/composite.h"

class CGUIEdit;

class CCharacterNameBody : public CGUIComposite {
public:
    enum : int { EVENT_CONFIRM = 1, EVENT_CANCEL = 2 };

    // Enter confirms, Escape cancels, other keys go to the name.
    void handleKey(int Key) override;
    // Confirm sends the name unless it is empty; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEdit* getEdit() const { return Edit; }

protected:
    explicit CCharacterNameBody(int Width);

    virtual void sendName(const char* Name) = 0;

private:
    CGUIEdit* Edit = nullptr;  // a child
};
