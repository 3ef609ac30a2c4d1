// The guide's shop: it sells tools and a backpack and buys swords and axes; coins pay for everything, copper 1,
// silver 100 and gold 10,000.
#include <algorithm>
#include <map>

#include "net/message_types.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/containers_trade.h"
#include "tools/testserver/wire_numbers.h"

namespace {
// A larger request is cut down to this number, not refused.
constexpr int MOST_PIECES = 100;
constexpr int STACK_SIZE = 100;

// Prices are seen from the player's side: BuyPrice is what he pays, SellPrice what he receives. A
// price of 0 means the guide does not trade the ware in that direction.
struct TWare {
    int Type;
    int Data;
    const char* Name;
    std::uint32_t Weight, BuyPrice, SellPrice;
};
constexpr TWare GUIDE_WARES[] = {
    {DEMO_ROPE, 0, "rope", 500, 5, 0},     {DEMO_SHOVEL, 0, "shovel", 3500, 10, 0},
    {DEMO_FLASK, 0, "empty flask", 300, 2, 0}, {DEMO_BACKPACK, 0, "backpack", 1800, 8, 0},
    {DEMO_SWORD, 0, "sword", 3500, 0, 25},  {DEMO_AXE, 0, "axe", 4000, 0, 15},
};

struct TCoin {
    int Type;
    std::uint64_t Value;
};
// PayInto relies on this order, largest value first, and on the last coin being worth 1, so that
// no remainder is left over.
constexpr TCoin COINS[] = {{DEMO_GOLD_COIN, 10000}, {DEMO_SILVER_COIN, 100}, {DEMO_COPPER_COIN, 1}};

// The 0 for other types doubles as the test in IsCoin, so a coin must never be given the value 0.
std::uint64_t CoinValue(int Type) {
    for (const TCoin& Coin : COINS)
        if (Coin.Type == Type) return Coin.Value;
    return 0;
}

bool IsCoin(int Type) { return CoinValue(Type) != 0; }
// For these types an object's Data is the number of pieces in the pile; any other object is a
// single piece.
bool PilesUp(int Type) { return IsCoin(Type) || Type == DEMO_ARROW; }

// Data is the pile size: 2 silver and 30 copper coins give 2 * 100 + 30 = 230. Objects that are
// not coins add 0.
std::uint64_t Money(const std::vector<TDemoObject>& Objects) {
    std::uint64_t Sum = 0;
    for (const TDemoObject& Object : Objects) Sum += CoinValue(Object.Type) * static_cast<std::uint64_t>(Object.Data);
    return Sum;
}

// The coins of the backpack replaced by Sum in the fewest coins, in piles of at most 100.
void PayInto(std::vector<TDemoObject>& Backpack, std::uint64_t Sum) {
    std::erase_if(Backpack, [](const TDemoObject& Object) { return IsCoin(Object.Type); });
    for (const TCoin& Coin : COINS) {
        // A sum of 12,345 becomes 1 gold, 23 silver and 45 copper. A count above 100 is split, so
        // 150 gold coins make piles of 100 and 50.
        std::uint64_t Count = Sum / Coin.Value;
        Sum %= Coin.Value;
        while (Count > 0) {
            const int Pile = static_cast<int>(std::min<std::uint64_t>(Count, STACK_SIZE));
            Backpack.push_back({Coin.Type, Pile});
            Count -= static_cast<std::uint64_t>(Pile);
        }
    }
}

// Type and data must both match; null means the guide does not deal in it.
const TWare* FindWare(int Type, int Data) {
    for (const TWare& Ware : GUIDE_WARES)
        if (Ware.Type == Type && Ware.Data == Data) return &Ware;
    return nullptr;
}
}  // namespace

TBytes TBelongings::playerGoods() const {
    std::map<int, int> Owned;
    // Worn objects and those in the backpack go into one count per type, a pile adding its size
    // and anything else 1.
    auto Count = [&](const TDemoObject& Object) { Owned[Object.Type] += PilesUp(Object.Type) ? Object.Data : 1; };
    for (const TDemoObject& Object : Worn) Count(Object);
    for (const TDemoObject& Object : Backpack) Count(Object);
    std::vector<std::pair<int, int>> Goods;
    // Only the guide's wares are listed, and only those the player has. The amount travels as one
    // byte, hence the limit of 255.
    for (const TWare& Ware : GUIDE_WARES)
        if (Owned[Ware.Type] > 0) Goods.emplace_back(Ware.Type, std::min(Owned[Ware.Type], 255));
    const std::uint64_t Sum = Money(Backpack) + Money({Worn.begin(), Worn.end()});
    TMessageWriter Writer;
    // The 64-bit sum goes out as two 32-bit halves, the low one first.
    Writer.byte(SPLAYERGOODS).quad(static_cast<std::uint32_t>(Sum)).quad(static_cast<std::uint32_t>(Sum >> 32));
    Writer.byte(static_cast<int>(Goods.size()));
    for (const auto& [Type, Amount] : Goods) Writer.word(Type).byte(Amount);
    return Writer.result();
}

// The wares go first, then what the player owns of them and his money, which shopDone sends again
// after each trade.
void TBelongings::openShop(std::vector<TBytes>& Replies) const {
    TMessageWriter Wares;
    Wares.byte(SNPCOFFER).string("Guide").word(static_cast<int>(std::size(GUIDE_WARES)));
    for (const TWare& Ware : GUIDE_WARES) {
        Wares.word(Ware.Type).byte(Ware.Data).string(Ware.Name).quad(Ware.Weight).quad(Ware.BuyPrice);
        Wares.quad(Ware.SellPrice);
    }
    Replies.push_back(Wares.result());
    Replies.push_back(playerGoods());
}

void TBelongings::shopDone(std::vector<TBytes>& Replies) const {
    // The comparison is by address: only open containers that show the backpack itself are sent
    // again, as a trade changes no other container.
    for (const auto& [ContainerID, View] : OpenContainers)
        if (View.Contents == &Backpack) Replies.push_back(containerMessage(ContainerID));
    Replies.push_back(belongingsList());
    Replies.push_back(playerGoods());
}

// Every check comes before the first change, so a refused purchase leaves the backpack as it was
// and sends nothing.
void TBelongings::buy(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    const int Type = Reader.word();
    const int Data = Reader.byte();
    const int Amount = std::min<int>(Reader.byte(), MOST_PIECES);
    Reader.byte();  // capacity is not played
    Reader.byte();  // nor are backpacks
    const TWare* Ware = FindWare(Type, Data);
    if (Ware == nullptr || Ware->BuyPrice == 0 || Amount < 1) return;
    const std::uint64_t Cost = static_cast<std::uint64_t>(Ware->BuyPrice) * static_cast<std::uint64_t>(Amount);
    const std::uint64_t Purse = Money(Backpack);
    if (Cost > Purse) return;
    // All coins are taken out and the change put back: 3 ropes at 5 from a purse of one silver
    // coin leave 85 copper coins.
    PayInto(Backpack, Purse - Cost);
    // Goods that pile up become one object with the amount as its Data; others become Amount
    // separate objects. Both go to the front, ahead of the coins PayInto appended.
    if (PilesUp(Type))
        Backpack.insert(Backpack.begin(), {Type, Amount});
    else
        Backpack.insert(Backpack.begin(), static_cast<std::size_t>(Amount), {Type, Data});
    shopDone(Replies);
}

void TBelongings::sell(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    const int Type = Reader.word();
    const int Data = Reader.byte();
    int Amount = std::min<int>(Reader.byte(), MOST_PIECES);
    const bool KeepWorn = Reader.byte() != 0;
    const TWare* Ware = FindWare(Type, Data);
    if (Ware == nullptr || Ware->SellPrice == 0 || Amount < 1) return;
    int Sold = 0;
    for (auto Object = Backpack.begin(); Object != Backpack.end() && Sold < Amount;) {
        if (Object->Type != Type) {
            ++Object;
            continue;
        }
        // erase returns the object after the removed one, so the iterator must not be advanced
        // here as well.
        Object = Backpack.erase(Object);
        ++Sold;
    }
    std::vector<TBytes> WornChanges;
    // Worn pieces are taken only when the backpack held too few and the player did not ask to keep
    // them. Slots count from 1 in the message, but from 0 in Worn.
    for (int Slot = 1; Slot <= BODY_SLOTS && !KeepWorn && Sold < Amount; ++Slot) {
        if (Worn[Slot - 1].Type != Type) continue;
        Worn[Slot - 1] = {};
        TMessageWriter Writer;
        Writer.byte(SDELETEINVENTORY).byte(Slot);
        WornChanges.push_back(Writer.result());
        ++Sold;
    }
    if (Sold == 0) return;
    // Payment is for the pieces found, not those asked for: 3 swords requested with 2 at hand
    // bring 2 * 25 = 50.
    PayInto(Backpack, Money(Backpack) + static_cast<std::uint64_t>(Ware->SellPrice) * static_cast<std::uint64_t>(Sold));
    Replies.insert(Replies.end(), WornChanges.begin(), WornChanges.end());
    shopDone(Replies);
}
