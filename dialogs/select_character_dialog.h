// The character list: the account's characters with their worlds, the account's status, and a countdown after
// which the list closes by itself; any input restarts it. Ok connects to the chosen character's game world.
#pragma once
#include <memory>

#include "gui/composite.h"
#include "gui/object_timer.h"

class CGUIListbox;
class CGUIModalDialog;

class CSelectCharacterDialog : public CGUIComposite {
public:
    CSelectCharacterDialog();
    // Clears the tooltip that a line of the list may have left.
    ~CSelectCharacterDialog() override;

    // Presses, wheel turns, keys and moves of the dialog restart the countdown.
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleKey(int Key) override;
    void parentMoved() override;
    // 1 connects to the selected character; 31 a tick of the countdown; any other event closes.
    void handleEvent(int Event) override;
    // The countdown anew, Ticks of 100 ms; 0 runs none.
    virtual void setTimeout(int Ticks);

private:
    void restartCountdown() { setTimeout(Timeout); }
    // Ok on the selected line: the connection, the refusal or the list again.
    void connectSelected();

    CGUIListbox* List = nullptr;  // a child
    std::unique_ptr<CObjectTimer> Timer;
    int Timeout = 0;
};

namespace DialogFactory {
// "Select Character" with a countdown of Ticks of 100 ms when above 0.
CGUIModalDialog* createSelectCharacterDialog(int Ticks);
}  // namespace DialogFactory
