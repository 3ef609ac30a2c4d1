/*
 * Lists the server's channels plus one line for the NPCs, takes a name for a private channel, and
 * turns the player's choice into a message. The constructor fills EntryIDs in step with the list's
 * lines, so handleEvent can map a selected line back to its channel ID. A typed name wins over the
 * selected line, but only on Open; choosing a line looks at the list alone.
 */
#include "dialogs/channel_dialog.h"

#include <cstring>
#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "chat/status_line.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/edit.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"
#include "net/account.h"
#include "net/client_messages.h"

namespace {
constexpr int CHANNEL_BODY_WIDTH = 200, CHANNEL_BODY_HEIGHT = 163, CHANNEL_LABEL_HEIGHT = 14;
constexpr int CHANNEL_LIST_Y = 15, CHANNEL_LIST_HEIGHT = 104, NAME_LABEL_Y = 132, CHANNEL_EDIT_Y = 147,
              CHANNEL_EDIT_HEIGHT = 16;
constexpr int CHANNEL_NAME_LENGTH = 29;
}  // namespace

CChannelDialog::CChannelDialog(int NumberOfChannels, const int* ChannelIDs, const char* Names) {
    CHECK_AS(NumberOfChannels >= 0, "_NumberOfChannels>=0", NumberOfChannels);
    CHECK_AS(NumberOfChannels == 0 || (ChannelIDs != nullptr && Names != nullptr), "_ChannelIDs!=NULL");
    setSize(CHANNEL_BODY_WIDTH, CHANNEL_BODY_HEIGHT);
    appendChild(
        new CGUITextRectangle(LABEL_STYLE, "Select a channel:", false, 0, 0, CHANNEL_BODY_WIDTH, CHANNEL_LABEL_HEIGHT));
    List = new CGUIListbox(0, CHANNEL_LIST_Y, CHANNEL_BODY_WIDTH, CHANNEL_LIST_HEIGHT, nullptr, 0, this, EVENT_CHOSEN,
                           true);
    appendChild(List);
    // One entry more than there are channels, for the NPC line: 4 channels give 5 entries with the
    // NPC ID at index 4, and no channels leave it at index 0.
    NumberOfEntries = NumberOfChannels + 1;
    EntryIDs = std::make_unique<int[]>(NumberOfEntries);
    for (int Index = 0; Index < NumberOfChannels; ++Index) {
        // Names lie in fixed fields of 30 characters, so the third one starts at offset 60.
        // Stopping at 29 keeps a field without a terminator from running into the next name.
        const std::string Name(Names + Index * NAME_FIELD, strnlen(Names + Index * NAME_FIELD, NAME_FIELD - 1));
        List->addLine(Name.c_str(), LINE_STYLE);
        EntryIDs[Index] = ChannelIDs[Index];
    }
    List->addLine("NPCs", LINE_STYLE);
    EntryIDs[NumberOfChannels] = NPC_CHANNEL;
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Open a private message channel:", false, 0, NAME_LABEL_Y,
                                      CHANNEL_BODY_WIDTH, CHANNEL_LABEL_HEIGHT));
    Edit = new CGUIEdit(CHANNEL_NAME_LENGTH, false);
    appendChild(Edit);
    placeChildSized(Edit, 0, CHANNEL_EDIT_Y, CHANNEL_BODY_WIDTH, CHANNEL_EDIT_HEIGHT);
    Edit->setFocused(true);
}

CChannelDialog::~CChannelDialog() = default;

void CChannelDialog::handleKey(int Key) {
    if (Key != 13 && Key != 27) Edit->handleKey(Key);
}

void CChannelDialog::handleEvent(int Event) try {
    if (Event == EVENT_OPEN && Edit->getText()[0] != 0) {
        // Case is ignored, so the player's own name is refused in other spellings of upper and
        // lower case too.
        if (CompareNoCase(Edit->getText(), GetOwnCharacterName().c_str(), -1) == 0)
            SetStatusMessage("You cannot set up a private message channel with yourself.");
        else
            SendOpenPrivateChannel(Edit->getText());
    } else if (Event == EVENT_OPEN || Event == EVENT_CHOSEN) {
        const int Line = List->getSelectedLine();
        // With no line selected nothing is sent, yet the dialog still closes below.
        if (Line >= 0 && Line < NumberOfEntries) {
            const int ID = EntryIDs[Line];
            // The NPC channel is opened by an internal message, while the other two cases send a
            // request to the server.
            if (ID == NPC_CHANNEL)
                PostControlMessage(OPEN_NPC_CHANNEL, 0, 0);
            else if (ID == OWN_CHANNEL)
                SendCreatePrivateChannel();
            else
                SendJoinChannel(ID);
        }
    }
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
