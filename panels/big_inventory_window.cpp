/*
 * Assembles the full inventory panel in its constructor: it makes the three child panels, places
 * them, keeps plain pointers to them and hands their ownership to the child list.
 */
#include "panels/big_inventory_window.h"

#include <memory>

#include "app/screen_parts.h"
#include "gui/layout.h"
#include "panels/combat_button_window.h"
#include "panels/inventory_window.h"
#include "panels/store_button_window.h"

namespace {
constexpr int BIG_INVENTORY_PANEL_HEIGHT = 181;
constexpr int EQUIPMENT_X = 8, EQUIPMENT_Y = 4;
constexpr int BIG_INVENTORY_COMBAT_X = 124, BIG_INVENTORY_COMBAT_Y = 4;
constexpr int BIG_INVENTORY_STORE_X = 0, BIG_INVENTORY_STORE_Y = 164;
}  // namespace

CBigInventoryWindow::CBigInventoryWindow(CGUIComponent* Receiver) : CBaseInventoryWidget(INVENTORY_WINDOW) {
    auto Equipment = std::make_unique<CInventoryWindow>(Receiver);
    auto Combat = std::make_unique<CCombatButtonWindow>(Receiver, true);
    auto Store = std::make_unique<CStoreButtonWindow>();
    Equipment->setOffset(EQUIPMENT_X, EQUIPMENT_Y);
    Combat->setOffset(BIG_INVENTORY_COMBAT_X, BIG_INVENTORY_COMBAT_Y);
    Store->setOffset(BIG_INVENTORY_STORE_X, BIG_INVENTORY_STORE_Y);
    // Taken before release(), which empties the unique_ptr; get() would return null after it.
    InventoryWindow = Equipment.get();
    CombatButtonWindow = Combat.get();
    StoreButtonWindow = Store.get();
    appendChild(Equipment.release());
    appendChild(Combat.release());
    appendChild(Store.release());
    // Has to follow the setting of StoreButtonWindow: the base's setSize() stretches the strip to
    // the panel's width only if that pointer is set.
    setSize(SkinProperties.ContentWindowWidth, BIG_INVENTORY_PANEL_HEIGHT);
    update();
}
