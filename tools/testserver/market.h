// The test server's small market: the player's gold and depot, the player's own offers and their history, and the
// offers of other characters for a few demo items, with a reference price, and a refusal when the depot or the
// purse falls short. Entered when the player says "market".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/server_connection.h"

struct TDemoMarketOffer {
    std::uint32_t Timestamp = 0;
    int Counter = 0;
    int ObjectType = 0;
    int Amount = 0;
    std::uint32_t Price = 0;
    bool Buy = false;
    int State = 0;  // of a finished offer: 1 cancelled, 2 expired, 3 completed
    std::string Character;
};

constexpr int FERRY_TITLE_LENGTH = 300;

class TDemoMarket {
public:
    TDemoMarket();
    // The market-enter message, sent when the player says "market".
    TBytes enter() const;
    // The answer to one of the market's client messages (its type byte first); false for any other message.
    bool answer(const TBytes& Message, std::vector<TBytes>& Replies);
    // A dialog of the server's making, sent when the player says "dialog".
    // Four buttons, three choices and a title of FERRY_TITLE_LENGTH characters.
    static TBytes dialog();

    std::uint64_t gold() const { return Gold; }
    const std::vector<TDemoMarketOffer>& ownOffers() const { return OwnOffers; }
    const std::vector<TDemoMarketOffer>& history() const { return History; }
    // Other characters' offers of one item.
    std::vector<TDemoMarketOffer> offersOf(int ObjectType) const;
    int depotAmount(int ObjectType) const;

private:
    TBytes browse(int Request, const std::vector<TDemoMarketOffer>& Offers) const;
    TBytes detail(int ObjectType) const;
    TBytes refusal(const std::string& Text) const;
    void create(TMessageReader& Reader, std::vector<TBytes>& Replies);
    void cancel(TMessageReader& Reader, std::vector<TBytes>& Replies);
    void accept(TMessageReader& Reader, std::vector<TBytes>& Replies);
    void changeDepot(int ObjectType, int Change);

    std::uint64_t Gold = 0;
    std::vector<std::pair<int, int>> Depot;  // object type, amount
    std::vector<TDemoMarketOffer> OwnOffers;
    std::vector<TDemoMarketOffer> History;
    std::vector<TDemoMarketOffer> Others;  // other characters' offers of every item
    int NextCounter = 1;
};
