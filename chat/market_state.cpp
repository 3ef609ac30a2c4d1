#include "chat/market_state.h"

int MarketWindow = MARKET_WINDOW_NONE;
bool MarketRequestPending = false;
