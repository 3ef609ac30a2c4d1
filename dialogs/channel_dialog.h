// The chat channels the server offers, the NPC channel, and a name for a private message channel.
#pragma once
#include <cstdint>
#include <memory>

#include "gui/composite.h"

class CGUIEdit;
class CGUIListbox;

class CChannelDialog : public CGUIComposite {
public:
    enum : int { EVENT_OPEN = 1, EVENT_CANCEL = 2, EVENT_CHOSEN = 301 };
    static constexpr int NAME_FIELD = 30;  // one channel's name in Names: 29 characters and the terminator
    static constexpr int NPC_CHANNEL = 0xFFFE;
    static constexpr int OWN_CHANNEL = 0xFFFF;

    // Names: NumberOfChannels fields of 30 characters; both arrays stay the caller's. A list without channels
    // still offers the NPCs and the private channel.
    CChannelDialog(int NumberOfChannels, const int* ChannelIDs, const char* Names);
    ~CChannelDialog() override;

    // Keys other than Enter and Escape go to the name.
    void handleKey(int Key) override;
    // Open with a name opens a private channel with that player; else the chosen line is joined.
    void handleEvent(int Event) override;

    CGUIListbox* getList() const { return List; }
    CGUIEdit* getEdit() const { return Edit; }

private:
    CGUIListbox* List = nullptr;  // children
    CGUIEdit* Edit = nullptr;
    int NumberOfEntries = 0;
    std::unique_ptr<int[]> EntryIDs;
};
