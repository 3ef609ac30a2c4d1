// Asks for a character name and asks the server to add it to the VIP list.
#pragma once
#include "dialogs/character_name_body.h"

class CAddBuddyDialog : public CCharacterNameBody {
public:
    enum : int { EVENT_ADD = EVENT_CONFIRM };

    CAddBuddyDialog();

private:
    void sendName(const char* Name) override;
};
