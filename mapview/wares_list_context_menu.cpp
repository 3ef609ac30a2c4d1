/*
 * Offers the settings of the NPC trade's ware list and stores the chosen one in the preferences.
 * The buy and the sell list have separate event numbers, so handleEvent can tell from the number
 * alone which list is meant. After a change it posts a message that has the trade shown anew.
 */
#include "mapview/wares_list_context_menu.h"

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/error.h"

namespace {
// The sort events are the first number plus the order, so sorting by price has no name here but
// uses 10601 for buying and 10606 for selling.
enum : int {
    WARES_BUY_SORT_NAME = 10600,
    WARES_BUY_SORT_WEIGHT = 10602,
    WARES_BACKPACKS = 10603,
    WARES_CAPACITY = 10604,
    WARES_SELL_SORT_NAME = 10605,
    WARES_SELL_SORT_AMOUNT = 10607,
    WARES_EQUIPPED = 10608,
};

// The index is the stored sort order: 0 for name, 1 for price, 2 for weight or amount.
constexpr const char* BUY_SORTS[] = {"Sort by name", "Sort by price", "Sort by weight"};
constexpr const char* SELL_SORTS[] = {"Sort by name", "Sort by price", "Sort by amount"};
}  // namespace

CWaresListContextMenu::CWaresListContextMenu(bool IsBuyList, int x, int y, int maxX, int maxY) try {
    const int Current = IsBuyList ? Preferences.SortOrderBuy : Preferences.SortOrderSell;
    const int FirstSort = IsBuyList ? WARES_BUY_SORT_NAME : WARES_SELL_SORT_NAME;
    // Leaves out the order already in use. A buy list sorted by price, order 1, offers 10600 and
    // 10602.
    for (int Order = 0; Order < 3; ++Order)
        if (Order != Current) AddEntry(FirstSort + Order, (IsBuyList ? BUY_SORTS : SELL_SORTS)[Order]);
    SeparatorPending = true;
    if (IsBuyList) {
        // The text names what the choice will bring about, the opposite of the present setting.
        AddEntry(WARES_BACKPACKS, Preferences.BuyWithBackpacks ? "Buy no backpacks" : "Buy with backpacks");
        AddEntry(WARES_CAPACITY, Preferences.IgnoreCapacity ? "Consider capacity" : "Ignore capacity");
    } else {
        AddEntry(WARES_EQUIPPED, Preferences.SellEquipped ? "Ignore equipped" : "Sell equipped");
    }
    arrange(x, y, maxX, maxY);
}
PASS_ON(IsBuyList, x)

void CWaresListContextMenu::handleEvent(int Event) try {
    // Subtracting the base reverses the constructor's sum: 10602 stores order 2, sorting by
    // weight.
    if (In(Event, WARES_BUY_SORT_NAME, WARES_BUY_SORT_WEIGHT))
        Preferences.SortOrderBuy = Event - WARES_BUY_SORT_NAME;
    else if (In(Event, WARES_SELL_SORT_NAME, WARES_SELL_SORT_AMOUNT))
        Preferences.SortOrderSell = Event - WARES_SELL_SORT_NAME;
    else if (Event == WARES_BACKPACKS)
        Preferences.BuyWithBackpacks = !Preferences.BuyWithBackpacks;
    else if (Event == WARES_CAPACITY)
        Preferences.IgnoreCapacity = !Preferences.IgnoreCapacity;
    else if (Event == WARES_EQUIPPED)
        Preferences.SellEquipped = !Preferences.SellEquipped;
    else
        CHECK_AS(false, "unknown event", Event);
    // Posted after the preference has changed, so that the refreshed list can go by the new value.
    PostControlMessage(REFRESH_NPC_TRADE, 0, 0);
}
PASS_ON(Event)
