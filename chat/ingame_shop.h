// The in-game store model, in the least form the login needs: where the store pictures live and the coin step.
#pragma once
#include <string>

class TIngameShopManager {
public:
    static TIngameShopManager& getInstance();
    std::string getStoreImageUrl() const { return StoreImageUrl; }

    // Set directly by the login-success message.
    std::string StoreImageUrl;
    int CoinStep = 0;

private:
    TIngameShopManager() = default;
};
