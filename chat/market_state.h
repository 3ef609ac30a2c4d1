// What the talk handlers need to know of the market windows: which one is open, and whether a request waits.
#pragma once

enum EMarketWindow : int { MARKET_WINDOW_NONE = 0, MARKET_WINDOW_OFFERS = 1, MARKET_WINDOW_OWN_OFFERS = 2 };

// Set and cleared by the market windows.
extern int MarketWindow;
// Set by the market windows when they send a request; their action buttons stay disabled while it is set.
extern bool MarketRequestPending;
