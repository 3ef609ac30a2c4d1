/*
 * Supplies the last step of the name prompt: the base class reads the name and closes the dialog,
 * and sendName picks the message for the stored channel.
 */
#include "dialogs/channel_invitation_dialog.h"

#include "net/client_messages.h"

namespace {
constexpr int CHANNEL_INVITATION_BODY_WIDTH = 225;
}  // namespace

CChannelInvitationDialog::CChannelInvitationDialog(int _ChannelID, bool _Exclude)
    : CCharacterNameBody(CHANNEL_INVITATION_BODY_WIDTH), ChannelID(_ChannelID), Exclude(_Exclude) {}

void CChannelInvitationDialog::sendName(const char* Name) {
    if (Exclude)
        SendExcludeFromChannel(Name, ChannelID);
    else
        SendInviteToChannel(Name, ChannelID);
}
