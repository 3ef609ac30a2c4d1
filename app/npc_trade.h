// The merchant's trade window in the free side column: the control layer hands it the NPC trade messages (the
// wares, the player's goods, a refresh, the close), opening, sizing and closing the window and lending it room
// from the inventory panel. The window's body lives in a higher layer and is reached through these hooks.
#pragma once
#include <cstdint>

#include "appstate/message_queue.h"

class CGUIContentBody;
struct TNPCTradeWare;
struct TNPCTradeGood;

// Start-up installs the body's operations; a body they do not know (an empty frame) is left alone.
struct TNPCTradeHooks {
    // Takes ownership of Wares.
    void (*SetWares)(CGUIContentBody* Body, int Count, TNPCTradeWare* Wares) = nullptr;
    // Takes ownership of Goods.
    void (*SetPlayerGoods)(CGUIContentBody* Body, std::uint64_t Money, int Count, TNPCTradeGood* Goods) = nullptr;
    void (*Refresh)(CGUIContentBody* Body) = nullptr;
};
TNPCTradeHooks& NPCTradeHooks();

// NPC_OFFER, PLAYER_GOODS, REFRESH_NPC_TRADE, CLOSE_NPC_TRADE and NPC_TRADE_CLOSED for the main window's free
// column. True when the window took the array in Data2; false leaves it to the queue to free.
bool HandleNPCTradeMessage(CMessageQueue::TMessageData& Message);
