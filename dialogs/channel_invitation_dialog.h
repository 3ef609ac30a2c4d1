// Asks for a character name to invite into, or exclude from, the player's own private channel.
#pragma once
#include "dialogs/character_name_body.h"

class CChannelInvitationDialog : public CCharacterNameBody {
public:
    enum : int { EVENT_OK = EVENT_CONFIRM };

    CChannelInvitationDialog(int ChannelID, bool Exclude);

private:
    // Invites or excludes the name.
    void sendName(const char* Name) override;

    int ChannelID = 0;
    bool Exclude = false;
};
