// The one-line wait of the login road: it waits for the next internal message ("Connecting") or for its timer
// ("Please wait for your character list.").
#pragma once
#include <memory>

#include "gui/object_timer.h"
#include "gui/text_rectangle.h"

class CGUIModalDialog;

class CWaitDialog : public CGUITextRectangle {
public:
    // CloseWhenQueued: the dialog closes at the first drawing that finds a message queued. ClearOnAbort: its Abort
    // also drops every queued message.
    CWaitDialog(const char* Text, bool CloseWhenQueued, bool ClearOnAbort);
    ~CWaitDialog() override = default;

    // The text, then the close when a message waits.
    void draw(int Surface, int x, int y) override;
    // 31: closes once the timer has run out; 29: Abort; any other event closes.
    void handleEvent(int Event) override;
    // Replaces a running timer: Event goes to Receiver on every tick of 100 ms, Ticks of them.
    virtual void startTimer(int Ticks, CGUIComponent* Receiver, int Event);

private:
    std::unique_ptr<CObjectTimer> Timer;
    bool CloseWhenQueued = false;
    bool ClearOnAbort = false;
};

namespace DialogFactory {
// "Connecting": the wait for the login service or a game world; Abort and Escape go to the main window.
CGUIModalDialog* createConnectingDialog(const char* Caption, const char* Text);
// "Please wait" for the character list, Ticks of 100 ms when above 0; Abort drops what is queued.
CGUIModalDialog* createCharacterListWaitDialog(int Ticks);
}  // namespace DialogFactory
