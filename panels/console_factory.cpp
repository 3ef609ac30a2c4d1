/*
 * Builds the console with whichever of its two first buffers exist, and turns control messages and
 * focus changes into calls on it. Callers hand over a plain component; a cast finds out whether it
 * is a console, and null or another kind of window is passed over. The message data carries
 * untyped pointers, so the sender and the case that reads them must agree on the type.
 */
#include "panels/console_factory.h"

#include <memory>

#include "appstate/message_records.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "foundation/error.h"
#include "panels/console_tab_window.h"
#include "panels/console_window.h"

namespace {
constexpr const char* NPC_CAPTION = "NPCs";
}

CGUIComposite* CreateConsole() {
    auto Console = std::make_unique<CConsoleWindow>();
    // Without the chat state (before it starts) the console stands without tabs.
    if (CTextBuffer* ServerLog = GetServerMessagesTextBuffer(); ServerLog != nullptr)
        Console->openServerLogTab(ServerLog);
    if (CTextBuffer* Default = GetDefaultTextBuffer(); Default != nullptr) Console->openDefaultTab(Default);
    // Until this release an exception from opening a tab frees the console as well.
    return Console.release();
}

void HandleConsoleMessage(CGUIComponent* Window, CMessageQueue::TMessageData& Message) try {
    auto* Console = dynamic_cast<CConsoleWindow*>(Window);
    if (Console == nullptr) return;
    switch (Message.Type) {
        case OPEN_PRIVATE_CONVERSATION: {
            const char* Name = Message.Data2.pointer<char>();
            Console->openChannel(TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, Name, -1, Name);
            break;
        }
        case OPEN_CHANNEL:
            Console->openPrivateChannel(Message.Data2.pointer<TChannelInfo>());
            break;
        case OPEN_OWN_CHANNEL:
            // Null means that no buffer came back, so there is nothing to mark as the player's
            // own.
            if (CTextBuffer* Buffer = Console->openPrivateChannel(Message.Data2.pointer<TChannelInfo>()))
                Buffer->setOwnChannel(true);
            break;
        case OPEN_NPC_CHANNEL:
            Console->openChannel(TALK_FROM_NPC, TALK_TO_NPC, nullptr, NPC_CHANNEL_ID, NPC_CAPTION);
            break;
        case SHOW_NPC_CHANNEL:
            // A buffer in Data1 gets a tab under the NPC caption; null only asks for the
            // selection.
            if (auto* Buffer = Message.Data1.pointer<CTextBuffer>(); Buffer != nullptr)
                Console->openTab(Buffer, NPC_CAPTION);
            else
                Console->selectNPCChannelTab();
            break;
        case SELECT_DEFAULT_TAB:
            Console->selectDefaultTab();
            break;
        case SELECT_SERVER_MESSAGES_TAB:
            Console->selectServerLogTab();
            break;
        default:
            break;
    }
}
PASS_ON()

void ActivateConsoleInput(CGUIComponent* Window, bool Active) {
    auto* Console = dynamic_cast<CConsoleWindow*>(Window);
    // With no current tab the request is dropped, whether it switches the input on or off.
    if (Console != nullptr && Console->getTabWindow()->getCurrentTab() != nullptr) Console->activateInput(Active);
}
