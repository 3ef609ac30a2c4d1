/*
 * Keeps one status text and a tick countdown: setting a text starts 50 ticks, each timer step
 * takes one off, and both setting and running out mark the bubble layout dirty.
 */
#include "chat/status_line.h"

#include "chat/speech_bubble.h"
#include "foundation/text.h"

namespace {
constexpr int STATUSMESSAGE_TICKS = 50;

char StatusMessage[STATUSMESSAGE_LENGTH] = {};
int StatusMessageTicks = 0;
}  // namespace

void SetStatusMessage(const char* Message) {
    TalkboxLayoutDirty = true;
    if (Message == nullptr) {
        // The old text stays in StatusMessage, so visibility must be judged by the ticks.
        StatusMessageTicks = 0;
        return;
    }
    // Server status texts may run to 4095 characters; cutting them keeps the game running.
    CopyBounded(StatusMessage, Message, STATUSMESSAGE_LENGTH);
    StatusMessageTicks = STATUSMESSAGE_TICKS;
}

bool ExpireStatusMessage() {
    if (StatusMessageTicks <= 0) return false;
    StatusMessageTicks -= 1;
    if (StatusMessageTicks != 0) return false;
    TalkboxLayoutDirty = true;
    return true;
}

const char* GetStatusMessage() { return StatusMessage; }

int GetStatusMessageTicks() { return StatusMessageTicks; }
