// What the main window asks of the side panels above it that stand for the premium benefits and the store: the
// premium panel and the store strips of the inventory panels. The start-up wiring fills it in; a member that nobody
// installed does nothing, as long as no such panel exists.
#pragma once
#include <cstdint>

struct TFixedColumnHooks {
    // The store strips for Duration milliseconds, and the premium panel while it is open and minimised.
    void (*StartPremiumHighlight)(std::uint32_t Duration) = nullptr;
    // The premium panel's highlight ends.
    void (*StopPremiumHighlight)() = nullptr;
    // The store strips' highlight ends.
    void (*StopStoreHighlight)() = nullptr;
    // The open premium panel shows the premium manager's benefits anew.
    void (*PremiumFeaturesChanged)() = nullptr;
};
TFixedColumnHooks& FixedColumnHooks();
