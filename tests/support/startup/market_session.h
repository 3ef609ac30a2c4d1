// The market in the demo world: the console's "market" command opens its offers dialog, and a ware typed into the
// dialog's search and moved onto with the arrow key is browsed.
#pragma once
#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "dialogs/market_browse_offers_dialog.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/startup/shell_driver.h"

// With the player in the world: the offers dialog opened by the console's command within PassLimit passes, then Ware
// typed into its search and moved onto; the server's offers for it come in later passes.
inline void OpenMarketOn(TShellDriver& Driver, const std::string& Ware, int PassLimit) {
    Driver.typeText("market");
    Driver.pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver.waitUntil([] { return InModal<CMarketBrowseOffersDialog>() != nullptr; }, PassLimit));
    Driver.typeText(Ware);
    Driver.pressKey(SDL_SCANCODE_DOWN);
}
