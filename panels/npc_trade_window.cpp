/*
 * Stacks the direction bar, the ware list and the deal box, and carries data between them. Wares
 * and goods enter through the free functions at the end, which test the body's type and pass the
 * arrays on to the list. The list reports event 41 after a rebuild, and handleEvent then copies
 * its selected ware into the deal box. A change of direction raises event 40 and goes from the
 * bar's BuyMode to the list.
 */
#include "panels/npc_trade_window.h"

#include <algorithm>
#include <memory>

#include "appstate/message_queue.h"
#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "net/client_messages.h"
#include "panels/npc_trade_buy_sell_window.h"
#include "panels/npc_trade_deal_window.h"
#include "panels/npc_trade_wares_window.h"

namespace {
constexpr int NPC_TRADE_BAR_HEIGHT = 28, DEAL_HEIGHT = 66;
constexpr int EVENT_DIRECTION = 40, EVENT_SELECTION = 41;
constexpr int NPC_TRADE_HELP_CONTEXT = 19;
}  // namespace

// All three parts are built before the first is appended, so a constructor that throws frees the
// earlier ones through their unique_ptrs. The raw pointers stay behind for forwarding only.
CNPCTradeWindow::CNPCTradeWindow() {
    auto Bar = std::make_unique<CNPCTradeBuySellWindow>(CGUIEventTarget(this, EVENT_DIRECTION));
    auto Wares = std::make_unique<CNPCTradeWaresWindow>(CGUIEventTarget(this, EVENT_SELECTION));
    auto Deal = std::make_unique<CNPCTradeDealWindow>();
    BuySellWindow = Bar.get();
    appendChild(Bar.release());
    WaresWindow = Wares.get();
    appendChild(Wares.release());
    DealWindow = Deal.get();
    appendChild(Deal.release());
}

CNPCTradeWindow::~CNPCTradeWindow() {
    try {
        SendCloseNPCTrade();
        PostControlMessage(NPC_TRADE_CLOSED, 0, 0);
    } catch (...) {
        // Nothing may leave a destructor; the server ends the trade with the connection anyway.
    }
}

int CNPCTradeWindow::getMinimumHeight() { return WaresWindow->getMinimumHeight() + NPC_TRADE_BAR_HEIGHT + DEAL_HEIGHT; }

// Ten lines of 14 pixels give 140 + 28 + 66 = 234, provided 140 is not below the list's least
// height.
int CNPCTradeWindow::getMaximumHeight() { return WaresWindow->getContentHeight() + NPC_TRADE_BAR_HEIGHT + DEAL_HEIGHT; }

int CNPCTradeWindow::getPreferredHeight() { return getMaximumHeight(); }

void CNPCTradeWindow::setSize(int _Width, int _Height) try {
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    _Height = std::clamp(_Height, getMinimumHeight(), std::max(getMinimumHeight(), getMaximumHeight()));
    CGUIContentBody::setSize(_Width, _Height);
    if (Width <= 0 || Height <= 0) return;
    placeChildSized(BuySellWindow, 0, 0, 0, NPC_TRADE_BAR_HEIGHT);
    // The list gets what the two fixed parts leave: at Height 300 it covers 28 to 234, 206 pixels,
    // and the deal box starts at 234.
    placeChildSized(WaresWindow, 0, NPC_TRADE_BAR_HEIGHT, 0, Height - NPC_TRADE_BAR_HEIGHT - DEAL_HEIGHT);
    placeChildSized(DealWindow, 0, Height - DEAL_HEIGHT, 0, DEAL_HEIGHT);
    update();
}
PASS_ON(_Width, _Height)

bool CNPCTradeWindow::handleHelp(int, int) try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    GuiHooks().SetHelpContext(NPC_TRADE_HELP_CONTEXT);
    // Minus the own offset is the parent's origin seen from this body, so the rectangle covers the
    // whole parent.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON()

void CNPCTradeWindow::handleEvent(int Event) try {
    if (Event == EVENT_DIRECTION) {
        WaresWindow->setMode(BuySellWindow->BuyMode);
    } else if (Event == EVENT_SELECTION) {
        char Name[TNPCTradeWare::NAME_LENGTH];
        int ObjectType = 0, Data = 0, Available = 0;
        std::uint32_t Weight = 0, Price = 0;
        WaresWindow->getSelectedWare(Name, ObjectType, Data, Weight, Price, Available);
        // Without a selection the list hands back empty values, and passing them on is what
        // empties the deal box.
        DealWindow->setWare(BuySellWindow->BuyMode, Name, ObjectType, Data, Weight, Price, Available);
    }
}
PASS_ON(Event)

void CNPCTradeWindow::setWares(int Count, TNPCTradeWare* Wares) try {
    CHECK_AS(Wares != nullptr, "Wares != NULL");
    WaresWindow->setWares(BuySellWindow->BuyMode, Count, Wares);
}
PASS_ON(Count)

void CNPCTradeWindow::setPlayerGoods(std::uint64_t Money, int Count, TNPCTradeGood* Goods) try {
    CHECK_AS(Goods != nullptr, "PlayerGoods != NULL");
    // Holds the array while setMoney may still throw. The deal box must learn the money first,
    // because the list's rebuild raises event 41 and so fills the deal box in turn.
    std::unique_ptr<TNPCTradeGood[]> Owned(Goods);
    DealWindow->setMoney(Money);
    WaresWindow->setPlayerGoods(Money, Count, Owned.release());
}
PASS_ON(Count)

void CNPCTradeWindow::refresh() try { WaresWindow->refresh(); }
PASS_ON()

void SetNPCTradeWares(CGUIContentBody* Body, int Count, TNPCTradeWare* Wares) {
    // Owned before the type test, so the array is freed when Body is null or some other kind of
    // panel.
    std::unique_ptr<TNPCTradeWare[]> Owned(Wares);
    if (auto* Window = dynamic_cast<CNPCTradeWindow*>(Body); Window != nullptr && Wares != nullptr)
        Window->setWares(Count, Owned.release());
}

void SetNPCTradePlayerGoods(CGUIContentBody* Body, std::uint64_t Money, int Count, TNPCTradeGood* Goods) {
    std::unique_ptr<TNPCTradeGood[]> Owned(Goods);
    if (auto* Window = dynamic_cast<CNPCTradeWindow*>(Body); Window != nullptr && Goods != nullptr)
        Window->setPlayerGoods(Money, Count, Owned.release());
}

void RefreshNPCTrade(CGUIContentBody* Body) {
    if (auto* Window = dynamic_cast<CNPCTradeWindow*>(Body)) Window->refresh();
}
