/*
 * Carries the NPC trade messages to the trade window in the main window's free column. An offer
 * opens the window if needed, fills its body through the hooks, then sizes it; goods and refreshes
 * reach only a window already open. The answer settles who owns the array in Data2, so the checks
 * come before the hook that takes it.
 */
#include "app/npc_trade.h"

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/message_records.h"
#include "foundation/error.h"
#include "gui/content_window.h"
#include "gui/dialog_window.h"
#include "gui/layout.h"

// One shared set, made on the first call; its pointers are null until installed, so callers test
// them.
TNPCTradeHooks& NPCTradeHooks() {
    static TNPCTradeHooks Hooks;
    return Hooks;
}

namespace {
CContentWindow* FindWindow(CDialogWindow* Column) {
    return dynamic_cast<CContentWindow*>(Column->findContentWindow(NPC_TRADE_WINDOW));
}

// Opens the window when it is not open; the full inventory makes way when the column lacks the body's least height.
CContentWindow* OpenWindow(CDialogWindow* Column) {
    if (CContentWindow* Window = FindWindow(Column)) return Window;
    CGUIComponent* NewWindow = CreateSidePanelWindow(NPC_TRADE_WINDOW);
    auto* Window = dynamic_cast<CContentWindow*>(NewWindow);
    // Room is measured before the window is appended, title bar included: a least body height of
    // 200 needs 200 plus the title height free, or the inventory is minimized.
    if (Window != nullptr && Window->getBody() != nullptr &&
        Column->getFreeHeight() < Window->getBody()->getMinimumHeight() + GetContentWindowTitleHeight())
        MainWindow->minimizeInventory(true);
    Column->rearrange(STRATEGY_APPEND, NewWindow);
    return Window;
}

bool SetWares(CDialogWindow* Column, CMessageQueue::TMessageData& Message) {
    CContentWindow* Window = OpenWindow(Column);
    // After the hook has taken the array the answer must be true, so what can fail is tested
    // first.
    if (Window == nullptr || Window->getBody() == nullptr || NPCTradeHooks().SetWares == nullptr) return false;
    CGUIContentBody* Body = Window->getBody();
    NPCTradeHooks().SetWares(Body, static_cast<int>(Message.Data1.number()), Message.Data2.pointer<TNPCTradeWare>());
    // Read after the hook has run, so a preferred height that follows the wares fits the new list.
    Window->setSize(SkinProperties.ContentWindowWidth, Body->getPreferredHeight() + GetContentWindowTitleHeight());
    Column->rearrange(STRATEGY_SHRINK, Window);
    return true;
}

bool SetPlayerGoods(CDialogWindow* Column, CMessageQueue::TMessageData& Message) {
    CContentWindow* Window = FindWindow(Column);
    const auto* Summary = Message.Data1.pointer<TPlayerGoodsSummary>();
    if (Window == nullptr || Window->getBody() == nullptr || Summary == nullptr ||
        NPCTradeHooks().SetPlayerGoods == nullptr)
        return false;
    NPCTradeHooks().SetPlayerGoods(Window->getBody(), Summary->Money, Summary->NumberOfGoods,
                                   Message.Data2.pointer<TNPCTradeGood>());
    return true;
}
}  // namespace

bool HandleNPCTradeMessage(CMessageQueue::TMessageData& Message) try {
    CDialogWindow* Column = MainWindow != nullptr ? MainWindow->getFreeColumn() : nullptr;
    // Without a column even an unknown type ends here, before the switch can raise its error.
    if (Column == nullptr) return false;
    switch (Message.Type) {
        case NPC_OFFER:
            return SetWares(Column, Message);
        case PLAYER_GOODS:
            return SetPlayerGoods(Column, Message);
        case REFRESH_NPC_TRADE:
            if (CContentWindow* Window = FindWindow(Column);
                Window != nullptr && Window->getBody() != nullptr && NPCTradeHooks().Refresh != nullptr)
                NPCTradeHooks().Refresh(Window->getBody());
            return false;
        case CLOSE_NPC_TRADE:
            MainWindow->closeContentWindow(NPC_TRADE_WINDOW);
            MainWindow->restoreInventoryAfterTrade();
            return false;
        // Only the inventory is restored here; CLOSE_NPC_TRADE closes the window first.
        case NPC_TRADE_CLOSED:
            MainWindow->restoreInventoryAfterTrade();
            return false;
        default:
            THROW_ERROR("unknown message type", "", Message.Type);
    }
}
PASS_ON(Message.Type)
