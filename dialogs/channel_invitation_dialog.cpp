#include "dialogs/channel_invitation_dialog.h"

#include "appstate/action_state.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/edit.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"

namespace {
constexpr int BODY_WIDTH = 225, BODY_HEIGHT = 31, LABEL_HEIGHT = 14, EDIT_Y = 15, EDIT_HEIGHT = 16;
constexpr int NAME_LENGTH = 29;
constexpr TTextStyle LABEL_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
}  // namespace

CChannelInvitationDialog::CChannelInvitationDialog(int _ChannelID, bool _Exclude)
    : ChannelID(_ChannelID), Exclude(_Exclude) {
    setSize(BODY_WIDTH, BODY_HEIGHT);
    appendChild(
        new CGUITextRectangle(LABEL_STYLE, "Please enter a character name:", false, 0, 0, BODY_WIDTH, LABEL_HEIGHT));
    Edit = new CGUIEdit(NAME_LENGTH, false);
    appendChild(Edit);
    placeChildSized(Edit, 0, EDIT_Y, BODY_WIDTH, EDIT_HEIGHT);
    Edit->setFocused(true);
}

void CChannelInvitationDialog::handleKey(int Key) {
    if (Key == 13)
        handleEvent(EVENT_OK);
    else if (Key == 27)
        handleEvent(EVENT_CANCEL);
    else
        Edit->handleKey(Key);
}

void CChannelInvitationDialog::handleEvent(int Event) try {
    if (Event == EVENT_OK && Edit->getText()[0] != 0) {
        if (Exclude)
            SendExcludeFromChannel(Edit->getText(), ChannelID);
        else
            SendInviteToChannel(Edit->getText(), ChannelID);
    }
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
