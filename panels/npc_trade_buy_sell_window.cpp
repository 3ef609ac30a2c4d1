/*
 * Keeps the trade direction in BuyMode and mirrors it in two check buttons. A click arrives in
 * handleEvent as 12 or 13, which sets BuyMode, then both check marks, and then notifies Target.
 * The buttons are children that are placed again whenever the size changes.
 */
#include "panels/npc_trade_buy_sell_window.h"

#include <memory>

#include "foundation/error.h"
#include "gui/check_button.h"
#include "gui/skin.h"

namespace {
constexpr int BUTTON_UP = 13, BUTTON_DOWN = 14;
constexpr int EVENT_BUY = 12, EVENT_SELL = 13;
constexpr int BUY_X = 74, SELL_X = 121, NPC_TRADE_BUY_SELL_BUTTON_Y = 4;
constexpr int NPC_TRADE_BUY_SELL_BACKGROUND_SKIN = 7;
}  // namespace

CNPCTradeBuySellWindow::CNPCTradeBuySellWindow(CGUIEventTarget _Target) : Target(_Target) {
    // The last argument starts "Buy" checked and "Sell" unchecked, matching BuyMode's initial
    // true; change the three together.
    auto Buy = std::make_unique<CGUITextCheckButton>(BUY_X, NPC_TRADE_BUY_SELL_BUTTON_Y, "Buy", BUTTON_UP, BUTTON_DOWN,
                                                     this, EVENT_BUY, "Buy items from the NPC",
                                                     "You are currently buying items from the NPC", true);
    auto Sell = std::make_unique<CGUITextCheckButton>(SELL_X, NPC_TRADE_BUY_SELL_BUTTON_Y, "Sell", BUTTON_UP,
                                                      BUTTON_DOWN, this, EVENT_SELL, "Sell items to the NPC",
                                                      "You are currently selling items to the NPC", false);
    // The plain pointer is taken before release() empties the unique_ptr; from then on the button
    // is held as a child.
    BuyButton = Buy.get();
    appendChild(Buy.release());
    SellButton = Sell.get();
    appendChild(Sell.release());
}

void CNPCTradeBuySellWindow::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    if (Width <= 0 || Height <= 0) return;
    placeChild(BuyButton, BUY_X, NPC_TRADE_BUY_SELL_BUTTON_Y);
    placeChild(SellButton, SELL_X, NPC_TRADE_BUY_SELL_BUTTON_Y);
}
PASS_ON(_Width, _Height)

void CNPCTradeBuySellWindow::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    DrawSkin(Surface, x, y, Width, Height, NPC_TRADE_BUY_SELL_BACKGROUND_SKIN, 0, 0);
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

void CNPCTradeBuySellWindow::handleEvent(int Event) try {
    if (Event == EVENT_BUY)
        BuyMode = true;
    else if (Event == EVENT_SELL)
        BuyMode = false;
    else
        return;
    // Both marks are derived from BuyMode, so a click on the button already checked leaves it
    // checked instead of switching it off.
    BuyButton->Checked = BuyMode;
    SellButton->Checked = !BuyMode;
    // Sent last, so that a receiver reading BuyMode or the buttons finds the new direction.
    Target.send();
}
PASS_ON(Event)
