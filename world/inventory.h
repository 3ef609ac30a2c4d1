// What the character carries: the body slots, both sides of a player trade, and the amounts of belongings by type.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/container.h"
#include "world/names.h"
#include "world/object.h"

constexpr int BODY_POSITIONS = 12;  // slots 1 .. 12
constexpr int OBJECTS_PER_OFFER = 100;

// One side of a player trade; only the first Count objects count, and Count 0 means the side is empty.
struct TTradeOffer {
    char Name[CHARACTER_NAME_LENGTH] = {};
    int Count = 0;
    TObject Objects[OBJECTS_PER_OFFER];
};

extern TTradeOffer OwnOffer;
extern TTradeOffer CounterOffer;

void SetInventoryObject(int Position, TObject Obj);
void ClearInventoryObject(int Position);
// Valid for the whole run.
const TObject* GetInventoryObject(int Position);
void ClearInventoryObjects();

// Both start filling a side and answer whether they did: a side that still holds objects keeps them.
bool SetOwnTradeOfferName(const char* Name);
bool SetCounterTradeOfferName(const char* Name);
void AddOwnTradeOfferObject(TObject Obj);
void AddCounterTradeOfferObject(TObject Obj);
// The name of a side; the side must hold objects.
const char* GetOwnTradeOffer();
const char* GetCounterTradeOffer();
TObject GetOwnTradeOfferObject(int Position);
TObject GetCounterTradeOfferObject(int Position);

// The amounts of the character's belongings as the server lists them, ascending by type and data.
class TInventoryStorage : public TSingleton<TInventoryStorage> {
public:
    struct TEntry {
        int ObjectType = 0;
        int Data = 0;
        std::uint32_t Amount = 0;
    };

    // 0 when the list has no entry for the type and the low byte of Data.
    std::uint32_t getAmount(int ObjectType, int Data) const;

    // Replaced as a whole by the player-inventory message, in the order the server sent.
    std::vector<TEntry> Entries;
};

// Empties the slots, closes every container view, ends a trade and forgets the amounts.
void ClearInventory();
void InitInventory();
