#include "chat/market_state.h"

int MarketWindow = MARKET_WINDOW_NONE;
int PlayerVocation = 0;
bool MarketRequestPending = false;
