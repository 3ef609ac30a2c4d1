/*
 * Keeps the body-slot objects and both sides of a trade in globals and looks up amounts in a
 * sorted list. A trade side is filled name first, then objects; its Count alone marks it as taken,
 * so the name can still be replaced until the first object arrives. ClearInventory resets these
 * together with the container views, which another manager owns.
 */
#include "world/inventory.h"

#include <cstring>

#include "foundation/error.h"
#include "world/container_view.h"

TTradeOffer OwnOffer;
TTradeOffer CounterOffer;

namespace {

TObject InventoryObjects[BODY_POSITIONS];

// Positions start at 1 and the array at 0, so position 12 is element 11. Nothing is checked here;
// callers check the range first.
TObject& Slot(int Position) { return InventoryObjects[Position - 1]; }

void CopyOfferName(TTradeOffer& Offer, const char* Name) {
    CHECK_AS(Name != nullptr, "Name!=NULL");
    // Strictly less, because the copy below also needs room for the terminator.
    CHECK_AS(strlen(Name) < CHARACTER_NAME_LENGTH, "strlen(Name)<CHARACTER_NAME_LENGTH", strlen(Name));
    std::memcpy(Offer.Name, Name, strlen(Name) + 1);
}

// Puts the type above the low byte of the data, so comparing keys orders by type first. Type 3
// with data 258 gives 3 * 256 + 2 = 770.
std::uint32_t KeyOf(int ObjectType, int Data) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(ObjectType)) << 8) | static_cast<std::uint8_t>(Data);
}

}  // namespace

void SetInventoryObject(int Position, TObject Obj) try {
    CHECK(In(Position, 1, BODY_POSITIONS), Position);
    Slot(Position) = Obj;
}
PASS_ON(Position)

void ClearInventoryObject(int Position) try { SetInventoryObject(Position, TObject(EMPTY_ITEM, 0)); }
PASS_ON(Position)

const TObject* GetInventoryObject(int Position) try {
    CHECK(In(Position, 1, BODY_POSITIONS), Position);
    // Points into the static array, so a later change of the slot shows through a pointer already
    // handed out.
    return &Slot(Position);
}
PASS_ON(Position)

void ClearInventoryObjects() {
    for (TObject& Obj : InventoryObjects) Obj = TObject();
}

// A second offer before the trade is closed is the server repeating itself: keep the first one.
bool SetOwnTradeOfferName(const char* Name) try {
    if (OwnOffer.Count != 0) return false;
    CopyOfferName(OwnOffer, Name);
    return true;
}
PASS_ON(Name)

bool SetCounterTradeOfferName(const char* Name) try {
    if (CounterOffer.Count != 0) return false;
    CopyOfferName(CounterOffer, Name);
    return true;
}
PASS_ON(Name)

void AddOwnTradeOfferObject(TObject Obj) try {
    CHECK_AS(OwnOffer.Count < OBJECTS_PER_OFFER, "OwnOffer.Count<OBJECTS_PER_OFFER", OwnOffer.Count);
    OwnOffer.Objects[OwnOffer.Count] = Obj;
    ++OwnOffer.Count;
}
PASS_ON(Obj.Type)

void AddCounterTradeOfferObject(TObject Obj) try {
    CHECK_AS(CounterOffer.Count < OBJECTS_PER_OFFER, "CounterOffer.Count<OBJECTS_PER_OFFER", CounterOffer.Count);
    CounterOffer.Objects[CounterOffer.Count] = Obj;
    ++CounterOffer.Count;
}
PASS_ON(Obj.Type)

const char* GetOwnTradeOffer() try {
    CHECK_AS(OwnOffer.Count > 0, "OwnOffer.Count>0", OwnOffer.Count);
    return OwnOffer.Name;
}
PASS_ON()

const char* GetCounterTradeOffer() try {
    CHECK_AS(CounterOffer.Count > 0, "CounterOffer.Count>0", CounterOffer.Count);
    return CounterOffer.Name;
}
PASS_ON()

TObject GetOwnTradeOfferObject(int Position) try {
    // On an empty side the range is 0 to -1, so any position fails.
    CHECK_AS(In(Position, 0, OwnOffer.Count - 1), "In(Position,0,OwnOffer.Count-1)", Position, OwnOffer.Count);
    return OwnOffer.Objects[Position];
}
PASS_ON(Position)

TObject GetCounterTradeOfferObject(int Position) try {
    CHECK_AS(In(Position, 0, CounterOffer.Count - 1), "In(Position,0,CounterOffer.Count-1)", Position,
             CounterOffer.Count);
    return CounterOffer.Objects[Position];
}
PASS_ON(Position)

std::uint32_t TInventoryStorage::getAmount(int ObjectType, int Data) const {
    std::uint32_t Key = KeyOf(ObjectType, Data);
    // A lower bound in list order: the server sends the list ascending by key.
    std::size_t First = 0;
    std::size_t Count = Entries.size();
    // Entries before First have smaller keys; those from First + Count on do not. With keys 10,
    // 20, 30 and Key 20, Count goes 3, 1, 0 and First ends at 1.
    while (Count > 0) {
        std::size_t Half = Count / 2;
        const TEntry& Entry = Entries[First + Half];
        if (KeyOf(Entry.ObjectType, Entry.Data) < Key) {
            First += Half + 1;
            Count -= Half + 1;
        } else {
            Count = Half;
        }
    }
    // First equals the size when the list is empty or its keys are all smaller, so that test must
    // precede the indexing.
    if (First == Entries.size() || KeyOf(Entries[First].ObjectType, Entries[First].Data) != Key) return 0;
    return Entries[First].Amount;
}

void ClearInventory() {
    ClearInventoryObjects();
    TContainerViewManager::getInstance()->m_ContainerViews.clear();
    // Names and objects stay in memory; the getters refuse them while Count is 0.
    OwnOffer.Count = 0;
    CounterOffer.Count = 0;
    TInventoryStorage::getInstance()->Entries.clear();
}

void InitInventory() { ClearInventory(); }
