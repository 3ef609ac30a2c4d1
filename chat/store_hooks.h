// What the store model asks of the network layer above it: the store messages that its own operations send.
// The start-up wiring fills it in; tests fill their own. Calling a hook that nobody installed is the caller's error.
#pragma once
#include <cstdint>
#include <string>

struct TStoreHooks {
    void (*SendOpenShop)(int ServiceKind, const std::string& Category) = nullptr;
    void (*SendBuyShopOffer)(std::uint32_t OfferID) = nullptr;
    void (*SendTransferCoins)(const std::string& Recipient, std::uint32_t Amount) = nullptr;
};

TStoreHooks& StoreHooks();
