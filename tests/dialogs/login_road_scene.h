// The login road's dialogs under test: the dialog scene with a driven clock for their timers, the queue read
// back as plain values, and the pieces of a frame's body found by their kind.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "tests/dialogs/dialog_scene.h"

// A queued message with its words as numbers; an owned text is read into Text.
struct TQueued {
    int Type = 0;
    std::intptr_t Data1 = 0;
    std::intptr_t Data2 = 0;
    bool operator==(const TQueued&) const = default;
};

class LoginRoadScene : public DialogScene {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the dialog of the message through the factory's table; the message keeps its data.
    std::unique_ptr<CGUIModalDialog> open(int Type, TDataWord Data1 = 0, TDataWord Data2 = 0,
                                          const char* Caption = nullptr, const char* Text = nullptr);
    // Ticks of 100 ms on the driven clock, each followed by the timers' tick.
    void tick(int Count = 1);
    // Empties the queue: its messages in order; a message box leaves its words as 0 and its caption and text in
    // Texts.
    std::vector<TQueued> takeQueued();
    // Each key in turn, as the control layer hands them to the open dialog.
    static void type(CGUIModalDialog& Dialog, const std::string& Keys);

    // The children of the component of type T, depth first.
    template <typename T>
    static std::vector<T*> find(CGUIComponent* Component) {
        std::vector<T*> Found;
        if (dynamic_cast<CGUIComposite*>(Component) == nullptr) return Found;
        for (CGUIComponent* Child = Component->getFirstChild(); Child != nullptr; Child = Child->getNext()) {
            if (auto* Match = dynamic_cast<T*>(Child)) Found.push_back(Match);
            for (T* Inner : find<T>(Child)) Found.push_back(Inner);
        }
        return Found;
    }

    std::unique_ptr<TDrivenClock> Clock;
    CMessageQueue::TMessageData Message;
    std::vector<std::string> Texts;
};
