// What the talk handlers need to know of the market windows: which one is open, and whether a request waits.
#pragma once
#include <cstdint>

enum EMarketWindow : int { MARKET_WINDOW_NONE = 0, MARKET_WINDOW_OFFERS = 1, MARKET_WINDOW_OWN_OFFERS = 2 };

// Set and cleared by the market windows.
extern int MarketWindow;
// The character's vocation 1 to 4, 0 for none; the player data sets it, the market and the combat controls read it.
extern int PlayerVocation;
// Set by the market windows when they send a request; their action buttons stay disabled while it is set.
extern bool MarketRequestPending;

// The kinds of market list: the character's finished offers, its active offers, all offers for the browsed item.
enum EMarketOfferType : int {
    MARKETOFFERTYPE_HISTORY = 0,
    MARKETOFFERTYPE_OWNOFFER = 1,
    MARKETOFFERTYPE_BROWSEOFFER = 2,
};

// A market offer as the server names it: its end time (seconds since 1970) and a counter that tells offers of the
// same time apart. Both 0 name no offer.
struct TMarketOfferID {
    std::uint32_t Timestamp = 0;
    std::uint16_t Counter = 0;
    bool isNull() const { return Timestamp == 0 && Counter == 0; }
    std::uint32_t getTimestamp() const { return Timestamp; }
    bool operator==(const TMarketOfferID&) const = default;
};
