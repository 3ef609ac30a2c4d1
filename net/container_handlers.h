// Messages about what the character carries and trades: open containers and their contents, the body slots, a
// merchant's wares with the player's goods, and both sides of a trade with another player.
#pragma once

// Each fills the world model or posts a record for a trade window.
void ReceiveContainer();
void ReceiveCloseContainer();
// One reading for 112, 113 and 114; the three rows call it with their type.
void ReceiveContainerUpdate(int MessageType);
void ReceiveCreateInContainer();
void ReceiveChangeInContainer();
void ReceiveDeleteInContainer();
void ReceiveSetInventory();
void ReceiveDeleteInventory();
void ReceiveNPCOffer();
void ReceivePlayerGoods();
void ReceiveCloseNPCTrade();
void ReceiveOwnOffer();
void ReceiveCounterOffer();
void ReceiveCloseTrade();

// The dispatcher's steps after them: the main window opens, refreshes or closes the side panel that shows it.
void ShowReceivedContainer();     // after 110, the container just read
void RemoveClosedContainer();     // after 111
void OpenReceivedTrade();         // after 125
void ShowReceivedCounterOffer();  // after 126
void CloseEndedTrade();           // after 127
