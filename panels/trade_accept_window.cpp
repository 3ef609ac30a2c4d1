/*
 * Builds and swaps the children of the trade strip: a decorate line that stays, and a wait text, a
 * close button and an accept button that come and go. A null pointer marks an absent child, and
 * layout places those that exist. CloseTarget has to be set before the first close button is made;
 * showAcceptButton then serves the counter offer and showWaitForPartner the player's consent.
 */
#include "panels/trade_accept_window.h"

#include <memory>

#include "foundation/error.h"
#include "gui/decorate_line.h"
#include "gui/skin.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int TRADE_ACCEPT_BACKGROUND_SKIN = 7;
// Must equal EVENT_ACCEPT in trade_window.cpp: CTradeWindow passes itself as the receiver, and its
// handleEvent knows the click by this number.
constexpr int ACCEPT_EVENT = 1;
constexpr int TRADE_ACCEPT_LINE_HEIGHT = 2;
constexpr int WAIT_X = 4, WAIT_Y = 4, WAIT_WIDTH = 113, WAIT_HEIGHT = 20;
// The accept button starts inside the wait text, which spans x 4 to 117, so the two are not shown
// together; the close button at 121 lies clear of both cases.
constexpr int ACCEPT_X = 74, CANCEL_X = 121, TRADE_ACCEPT_BUTTON_Y = 4;
constexpr TTextStyle WAIT_STYLE{3, {255, 255, 255}, CENTER_ALIGN};
constexpr const char* WAIT_FOR_OFFER = "Please wait for a\ncounteroffer";
constexpr const char* WAIT_FOR_PARTNER = "Please wait for \nyour partner to accept.";
}  // namespace

CTradeAcceptWindow::CTradeAcceptWindow() {
    auto NewLine = std::make_unique<CGUIDecorateLine>(true);
    Line = NewLine.get();
    appendChild(NewLine.release());
    setWaitText(WAIT_FOR_OFFER);
}

template <typename T>
void CTradeAcceptWindow::drop(T*& Child) {
    if (Child == nullptr) return;
    deleteChild(Child);
    // layout tests these pointers, so one left on a deleted child would be used there.
    Child = nullptr;
}

void CTradeAcceptWindow::setWaitText(const char* Text) {
    drop(WaitText);
    auto NewText = std::make_unique<CGUITextRectangle>(WAIT_STYLE, Text, false, WAIT_X, WAIT_Y, WAIT_WIDTH, WAIT_HEIGHT);
    WaitText = NewText.get();
    appendChild(NewText.release());
}

void CTradeAcceptWindow::layout() {
    // Children may be made before the strip has a size, as in the constructor; setSize places them
    // later.
    if (Width <= 0 || Height <= 0) return;
    placeChildSized(Line, 0, 0, 0, TRADE_ACCEPT_LINE_HEIGHT);
    if (WaitText != nullptr) placeChildSized(WaitText, WAIT_X, WAIT_Y, WAIT_WIDTH, WAIT_HEIGHT);
    if (AcceptButton != nullptr) placeChild(AcceptButton, ACCEPT_X, TRADE_ACCEPT_BUTTON_Y);
    if (CancelButton != nullptr) placeChild(CancelButton, CANCEL_X, TRADE_ACCEPT_BUTTON_Y);
}

void CTradeAcceptWindow::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    layout();
}
PASS_ON(_Width, _Height)

void CTradeAcceptWindow::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    DrawSkin(Surface, x, y, Width, Height, TRADE_ACCEPT_BACKGROUND_SKIN, 0, 0);
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

void CTradeAcceptWindow::setCancelButton(bool Cancel) try {
    drop(CancelButton);
    auto Button = std::make_unique<CGUITextButton>(CANCEL_X, TRADE_ACCEPT_BUTTON_Y, Cancel ? "Cancel" : "Reject",
                                                   CloseTarget.Receiver, CloseTarget.Event,
                                                   Cancel ? "Cancel offer" : "Reject offer");
    CancelButton = Button.get();
    appendChild(Button.release());
    layout();
}
PASS_ON(Cancel)

void CTradeAcceptWindow::showAcceptButton(CGUIComponent* EventComponent) try {
    CHECK_AS(EventComponent != nullptr, "EventComponent!=NULL");
    // The offer to decide on is now the partner's, so the close button reads "Reject". It takes
    // its receiver from CloseTarget at this moment.
    setCancelButton(false);
    drop(WaitText);
    // A further counter offer replaces the button instead of adding a second one.
    drop(AcceptButton);
    auto Button = std::make_unique<CGUITextButton>(ACCEPT_X, TRADE_ACCEPT_BUTTON_Y, "Accept", EventComponent,
                                                   ACCEPT_EVENT, "Accept offer");
    AcceptButton = Button.get();
    appendChild(Button.release());
    layout();
    update();
}
PASS_ON()

void CTradeAcceptWindow::showWaitForPartner() try {
    drop(AcceptButton);
    setWaitText(WAIT_FOR_PARTNER);
    layout();
    update();
}
PASS_ON()
