#include "app/game_step.h"

#include <memory>

#include "app/control.h"
#include "app/main_frame.h"
#include "app/shared/message_queue.h"
#include "foundation/error.h"

namespace {
// Acts on one message; answers whether it was handled, so that the words it took are not freed again.
bool ActOn(CMessageQueue::TMessageData& Message) {
    if (MainFrame == nullptr) return false;
    switch (Message.Type) {
        case QUIT:
            MainFrame->Quit();
            return true;
        case START_PATCHER:
            MainFrame->StartPatcher();
            return true;
        case OPEN_URL: {
            // The handler frees the address itself, before anything could fail.
            const std::unique_ptr<char[]> Address(Message.Data1.pointer<char>());
            Message.Data1 = 0;
            if (Address) MainFrame->OpenURL(Address.get());
            return true;
        }
        default:
            return false;
    }
}
}  // namespace

void ProcessControlMessages() try {
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        CMessageQueue::TMessageData Message = Queue.pop();
        try {
            if (ActOn(Message)) Message.releaseData();
        } catch (...) {
            Message.freeData();
            throw;
        }
        Message.freeData();
    }
    if (MainFrame != nullptr && MainFrame->exists()) DrawFrame(false);
}
PASS_ON()
