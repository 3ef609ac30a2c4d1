// Asks for a character name to invite into, or exclude from, the player's own private channel.
#pragma once
#include "gui/composite.h"

class CGUIEdit;

class CChannelInvitationDialog : public CGUIComposite {
public:
    enum : int { EVENT_OK = 1, EVENT_CANCEL = 2 };

    CChannelInvitationDialog(int ChannelID, bool Exclude);

    // Enter is Ok, Escape Cancel, other keys go to the name.
    void handleKey(int Key) override;
    // Ok with a name invites or excludes; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEdit* getEdit() const { return Edit; }

private:
    int ChannelID = 0;
    bool Exclude = false;
    CGUIEdit* Edit = nullptr;  // a child
};
