/*
 * Stacks the names strip, the offer grids and the accept strip, and steers the trade by events: 21
 * brings the accept button, whose click returns as event 1, is sent to the server and leaves the
 * wait text. Its height follows the longer offer. The shared offers are emptied when the window
 * goes.
 */
#include "panels/trade_window.h"

#include <algorithm>
#include <memory>

#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "net/client_messages.h"
#include "panels/trade_accept_window.h"
#include "panels/trade_names_window.h"
#include "panels/trade_preview_window.h"
#include "world/inventory.h"

namespace {
constexpr int NAMES_HEIGHT = 12, ACCEPT_HEIGHT = 26;
constexpr int TRADE_SMALLEST_HEIGHT = 78;
constexpr int START_WIDTH = 170, START_HEIGHT = 100;
constexpr int EVENT_ACCEPT = 1, EVENT_COUNTER_OFFER = 21;
constexpr int TRADE_HELP_CONTEXT = 18;
}  // namespace

CTradeWindow::CTradeWindow() {
    auto Accept = std::make_unique<CTradeAcceptWindow>();
    auto Preview = std::make_unique<CTradePreviewWindow>();
    auto Names = std::make_unique<CTradeNamesWindow>();
    AcceptWindow = Accept.get();
    appendChild(Accept.release());
    PreviewWindow = Preview.get();
    appendChild(Preview.release());
    NamesWindow = Names.get();
    appendChild(Names.release());
    // Comes last because setSize asks PreviewWindow for its heights. The start height is clamped
    // there too.
    setSize(START_WIDTH, START_HEIGHT);
}

CTradeWindow::~CTradeWindow() {
    try {
        // The count is the sign that a trade still runs, so it is cleared only after this test;
        // code that clears it earlier also suppresses the message.
        if (OwnOffer.Count > 0) SendCloseTrade();
    } catch (...) {
        // Nothing may leave a destructor; the server ends the trade with the connection anyway.
    }
    OwnOffer.Count = 0;
    CounterOffer.Count = 0;
}

int CTradeWindow::getMinimumHeight() { return std::max(PreviewWindow->getMinimumHeight(), TRADE_SMALLEST_HEIGHT); }

// Never below the least height: without objects the strips and the scroll bar's least height ask for less.
int CTradeWindow::getMaximumHeight() {
    // Four objects on the longer side make two rows and content of 4 + 72 = 76, so 26 + 76 + 12 =
    // 114, if the scroll bar asks for no more.
    return std::max(ACCEPT_HEIGHT + PreviewWindow->getContentHeight() + NAMES_HEIGHT, getMinimumHeight());
}

int CTradeWindow::getPreferredHeight() { return getMaximumHeight(); }

void CTradeWindow::setSize(int _Width, int _Height) try {
    // std::clamp needs a lower bound no greater than the upper one, which getMaximumHeight
    // ensures.
    _Height = std::clamp(_Height, getMinimumHeight(), getMaximumHeight());
    CGUIContentBody::setSize(_Width, _Height);
    if (Width <= 0 || Height <= 0) return;
    placeChildSized(NamesWindow, 0, 0, 0, NAMES_HEIGHT);
    // The grids take what the strips leave: 100 - 12 - 26 = 62 at a height of 100.
    placeChildSized(PreviewWindow, 0, NAMES_HEIGHT, 0, -ACCEPT_HEIGHT);
    placeChildSized(AcceptWindow, 0, -ACCEPT_HEIGHT, 0, 0);
    update();
}
PASS_ON(_Width, _Height)

bool CTradeWindow::handleHelp(int, int) try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    GuiHooks().SetHelpContext(TRADE_HELP_CONTEXT);
    // The parent's whole area in this body's coordinates, hence the negated offsets.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON()

void CTradeWindow::handleEvent(int Event) try {
    if (Event == EVENT_COUNTER_OFFER) {
        AcceptWindow->showAcceptButton(this);
    } else if (Event == EVENT_ACCEPT) {
        SendAcceptTrade();
        AcceptWindow->showWaitForPartner();
    } else {
        return;
    }
    CGUIComposite::update();
}
PASS_ON(Event)
