// Server messages of the market and of the dialogs the server defines.
#pragma once

// 246: the market opens with the character's gold, active offer count and depot items.
void ReceiveMarketEnter();
// 247: the market closes.
void ReceiveMarketLeave();
// 248: the details and price statistics of one item.
void ReceiveMarketDetail();
// 249: offers of one item, or the character's own current offers or offer history.
void ReceiveMarketBrowse();
// 250: a dialog of the server's making, with its buttons and choices.
void ReceiveShowModalDialog();
