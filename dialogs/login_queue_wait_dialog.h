// The game server's waiting list: its text, a progress bar and a countdown to the next attempt to connect, which
// the dialog posts itself when the countdown has run out.
#pragma once
#include <memory>

#include "gui/composite.h"
#include "gui/object_timer.h"

class CGUIModalDialog;
class CGUIProgressbar;
class CGUITextRectangle;
struct TWaitingListRecord;

class CLoginQueueWaitDialog : public CGUIComposite {
public:
    explicit CLoginQueueWaitDialog(const TWaitingListRecord& Record);
    ~CLoginQueueWaitDialog() override = default;

    // The children, then the close when a message waits.
    void draw(int Surface, int x, int y) override;
    // A body cut narrower or shorter than its text keeps the bar and the countdown whole and cuts the text.
    void setSize(int _Width, int _Height) override;
    // 31: a tick of the countdown, or its end; 29: Abort; any other event closes.
    void handleEvent(int Event) override;

    // "Trying to reconnect in N minutes." above 600 ticks, where a part of a minute counts whole, else in seconds.
    static void formatCountdown(char* Buffer, int Size, int Ticks);

private:
    void showCountdown(int RemainingTicks);

    int Kind = 0;   // 1: the game server's list; else the login service's
    int Ticks = 0;  // the whole wait, in ticks of 100 ms; at least 1
    char CountdownText[512] = {};
    std::unique_ptr<CObjectTimer> Timer;
    CGUITextRectangle* WaitText = nullptr;  // children
    int WaitTextHeight = 0;                 // as the text measured itself
    CGUIProgressbar* Progressbar = nullptr;
    CGUITextRectangle* CountdownLabel = nullptr;
};

namespace DialogFactory {
// "Please wait" with the waiting list of the record, which stays the message's.
CGUIModalDialog* createWaitDialog(const TWaitingListRecord& Record);
}  // namespace DialogFactory
