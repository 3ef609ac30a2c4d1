/*
 * Offers the actions for the console's current tab and performs them on whichever tab is current
 * at the click. The kind of channel decides the entries: own private and guild channels can invite
 * and exclude, own guild channels can also edit their message, and saving and clearing are offered
 * for every tab. Inviting and excluding only post a control message with the channel ID; the rest
 * goes to the server, the console window or the buffer directly.
 */
#include "mapview/console_tab_context_menu.h"

#include "appstate/message_queue.h"
#include "chat/talk.h"
#include "chat/text_buffer.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "net/client_messages.h"

namespace {
enum : int {
    TAB_INVITE = 10022,
    TAB_EXCLUDE = 10023,
    TAB_GUILD_MESSAGE = 10034,
    TAB_SERVER_MESSAGES = 10100,
    TAB_SAVE = 10102,
    TAB_CLOSE = 10103,
    TAB_CLEAR = 10105,
};

// Own private channels and own guild channels take invitations; guild channels have a message.
bool IsPrivateChannelID(int ID) { return In(ID, 10, 9999); }
// The two ranges do not overlap, so a channel counts as private or as guild, never both.
bool IsGuildChannelID(int ID) { return In(ID, 10000, 19999); }
}  // namespace

CConsoleTabContextMenu::CConsoleTabContextMenu(CConsoleMenuTabs* _ConsoleWindow, int x, int y, int maxX, int maxY) try
    : ConsoleWindow(_ConsoleWindow) {
    CHECK_AS(ConsoleWindow != nullptr, "_ConsoleWindow!=NULL");
    const CTextBuffer* TextBuffer = ConsoleWindow->getCurrentTextBuffer();
    // A menu without a buffer would have nothing to describe, so this is an error here, while
    // handleEvent quietly does nothing if the buffer has gone.
    CHECK_AS(TextBuffer != nullptr, "TextBuffer!=NULL");
    // The default tab and the server message tab get neither "Close" nor the switch for server
    // messages, just "Save Window" and "Clear Window".
    if (!TextBuffer->isDefault() && !TextBuffer->isServerMessages()) {
        const bool Own = TextBuffer->isOwnChannel();
        const int ID = TextBuffer->getChannelID();
        // An own channel with ID 12 gets these two entries; one with ID 10000 gets them and the
        // guild message below.
        if (Own && (IsPrivateChannelID(ID) || IsGuildChannelID(ID))) {
            AddEntry(TAB_INVITE, "Invite player");
            AddEntry(TAB_EXCLUDE, "Exclude player");
            SeparatorPending = true;
        }
        if (Own && IsGuildChannelID(ID)) {
            AddEntry(TAB_GUILD_MESSAGE, "Edit guild message");
            SeparatorPending = true;
        }
        AddEntry(TAB_CLOSE, "Close");
        // Stores the opposite of the present state. The click then does what the label promised,
        // even if the setting changed while the menu was open.
        ShowServerMessages = !ConsoleWindow->isShowingServerMessages();
        AddEntry(TAB_SERVER_MESSAGES, ShowServerMessages ? "Show server messages" : "Hide server messages");
        SeparatorPending = true;
    }
    AddEntry(TAB_SAVE, "Save Window");
    AddEntry(TAB_CLEAR, "Clear Window");
    arrange(x, y, maxX, maxY);
}
PASS_ON(x, y)

void CConsoleTabContextMenu::handleEvent(int Event) try {
    // The server may have closed the channel while the menu was open; the events then act on the tab now current.
    CTextBuffer* TextBuffer = ConsoleWindow->getCurrentTextBuffer();
    if (TextBuffer == nullptr) return;
    switch (Event) {
        case TAB_INVITE:
            PostControlMessage(CHANNEL_INVITE, TextBuffer->getChannelID(), 0);
            break;
        case TAB_EXCLUDE:
            PostControlMessage(CHANNEL_EXCLUDE, TextBuffer->getChannelID(), 0);
            break;
        case TAB_GUILD_MESSAGE:
            SendRequestEditGuildMessage();
            break;
        case TAB_SERVER_MESSAGES:
            ConsoleWindow->setShowServerMessages(ShowServerMessages);
            break;
        case TAB_SAVE:
            ConsoleWindow->saveCurrentChannel();
            break;
        case TAB_CLOSE:
            ConsoleWindow->closeCurrentTab();
            break;
        case TAB_CLEAR:
            ClearTextBuffer(TextBuffer);
            break;
        default:
            CHECK_AS(false, "unknown event", Event);
    }
}
PASS_ON(Event)
