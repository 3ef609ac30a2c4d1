// The test server's in-game store: a balance of coins, a tree of categories with offers that name their pictures,
// purchases (one of them asks for a new name), coin transfers, a transaction history in pages, and errors when the
// coins fall short or a page does not exist.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/server_connection.h"

struct TDemoStoreHistoryEntry {
    std::uint32_t Time = 0;
    int Type = 0;  // 0 a transaction, 1 a gift, 2 a refund
    std::int32_t Amount = 0;
    std::string Description;
};

// Every picture that the store's categories and offers name.
std::vector<std::string> StorePictureNames();

class TDemoStore {
public:
    TDemoStore();
    // The answer to one of the store's client messages (its type byte first); false for any other message.
    bool answer(const TBytes& Message, std::vector<TBytes>& Replies);

    std::uint32_t coins() const { return Coins; }
    std::uint32_t transferableCoins() const { return TransferableCoins; }
    const std::vector<TDemoStoreHistoryEntry>& history() const { return History; }
    // Every error and success then carries "word " 800 times instead of its text: more lines than a window holds.
    void setLongTexts(bool Value) { LongTexts = Value; }

private:
    TBytes categories() const;
    TBytes offers(const std::string& Category) const;
    TBytes historyPage(std::uint32_t Page) const;
    TBytes success(int Type, const std::string& Text) const;
    TBytes error(int Type, const std::string& Text) const;
    const std::string& shown(const std::string& Text) const;
    void buy(TMessageReader& Reader, std::vector<TBytes>& Replies);
    void transfer(TMessageReader& Reader, std::vector<TBytes>& Replies);
    void spend(std::int32_t Amount, const std::string& Description, int Type = 0);
    // Newest first; the oldest go once the history holds three pages.
    void remember(const TDemoStoreHistoryEntry& Entry);

    bool LongTexts = false;
    std::uint32_t Coins = 0;
    std::uint32_t TransferableCoins = 0;
    std::vector<TDemoStoreHistoryEntry> History;  // newest first
};
