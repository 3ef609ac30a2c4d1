#include "chat/ingame_shop.h"

TIngameShopManager& TIngameShopManager::getInstance() {
    static TIngameShopManager Instance;
    return Instance;
}
