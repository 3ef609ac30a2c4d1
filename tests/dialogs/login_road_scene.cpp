/*
 * Lets a test open a dialog from a message, feed it keys and time, and read back what it queued.
 * SetUp creates the driven clock before the first timer tick, and tick moves that same clock. The
 * opened message is a member, so its data lasts until the next open or TearDown frees it.
 */
#include "tests/dialogs/login_road_scene.h"

#include "dialogs/dialog_factory.h"
#include "gui/object_timer.h"

void LoginRoadScene::SetUp() {
    DialogScene::SetUp();
    Clock = std::make_unique<TDrivenClock>();
    // The timers are charged from here on.
    TickObjectTimers();
}

void LoginRoadScene::TearDown() {
    GetControlMessageQueue().clear();
    Message.freeData();
    Clock.reset();
    DialogScene::TearDown();
}

std::unique_ptr<CGUIModalDialog> LoginRoadScene::open(int Type, TDataWord Data1, TDataWord Data2, const char* Caption,
                                                      const char* Text) {
    Message.freeData();
    Message = {Type, Data1, Data2};
    return std::unique_ptr<CGUIModalDialog>(DialogFactory::createDialog({&Message, Caption, Text}));
}

void LoginRoadScene::tick(int Count) {
    for (int Tick = 0; Tick < Count; ++Tick) {
        Clock->advanceMilliseconds(100);
        TickObjectTimers();
    }
}

std::vector<TQueued> LoginRoadScene::takeQueued() {
    std::vector<TQueued> Taken;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        CMessageQueue::TMessageData Next = Queue.pop();
        if (Next.Type == MESSAGE_BOX) {
            // Texts takes copies, made before freeData below gives up the message's data.
            Texts.push_back(Next.Data1.pointer<const char>());
            Texts.push_back(Next.Data2.pointer<const char>());
            Taken.push_back({Next.Type, 0, 0});
        } else {
            Taken.push_back({Next.Type, Next.Data1.number(), Next.Data2.number()});
        }
        Next.freeData();
    }
    return Taken;
}

void LoginRoadScene::type(CGUIModalDialog& Dialog, const std::string& Keys) {
    // The cast keeps letters above 127 positive where char is signed: 0xF1 arrives as 241, not
    // -15.
    for (char Key : Keys) Dialog.handleKey(static_cast<unsigned char>(Key));
}
