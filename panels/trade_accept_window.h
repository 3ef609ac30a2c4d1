// The strip at the bottom of the player trade panel: a wait text while nothing is to be decided, the button that
// cancels or rejects the trade, and the button that accepts the partner's counter offer.
#pragma once
#include "gui/composite.h"
#include "gui/event_target.h"

class CGUIDecorateLine;
class CGUITextButton;
class CGUITextRectangle;

class CTradeAcceptWindow : public CGUIComposite {
public:
    CTradeAcceptWindow();

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;

    // Replaces the cancel-or-reject button: "Cancel" while the own offer waits, else "Reject"; it sends CloseTarget.
    void setCancelButton(bool Cancel);
    // The counter offer arrived: "Accept" (event 1 to EventComponent) and "Reject", no wait text.
    void showAcceptButton(CGUIComponent* EventComponent);
    // The player accepted: the wait text for the partner instead of "Accept".
    void showWaitForPartner();

    CGUITextRectangle* getWaitText() const { return WaitText; }
    CGUITextButton* getCancelButton() const { return CancelButton; }
    CGUITextButton* getAcceptButton() const { return AcceptButton; }

    CGUIEventTarget CloseTarget;  // the content window's close event, set by the window's factory

private:
    void setWaitText(const char* Text);
    // Deletes a child and clears its pointer; nothing when absent.
    template <typename T>
    void drop(T*& Child);
    void layout();

    CGUIDecorateLine* Line = nullptr;         // a child
    CGUITextRectangle* WaitText = nullptr;    // a child, or null
    CGUITextButton* CancelButton = nullptr;   // a child, or null
    CGUITextButton* AcceptButton = nullptr;   // a child, or null
};
