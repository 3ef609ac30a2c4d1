#include "net/container_handlers.h"

#include <memory>

#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "net/frame.h"
#include "net/map_data.h"
#include "net/message_types.h"
#include "net/session_hooks.h"
#include "world/container_view.h"
#include "world/inventory.h"
#include "world/names.h"
#include "world/object_types.h"

namespace {
// The container of the last 110 or 111, for the step after it.
int LastContainerID = 0;

// u16 type and its object data.
TObject ReadObject() {
    TObject Object(GetWord(), 0);
    ReadObjectData(Object);
    return Object;
}

// The trade window draws a ware by its type: a type the loaded data lacks would fail there, so it fails here.
void CheckWareType(int ObjectType) {
    CHECK_AS(IsObjectType(ObjectType), "IsObjectType(Ware.ObjectType)", ObjectType);
}
}  // namespace

// 110: u8 id, object icon, string name, u8 slots per page, u8 has-parent, u8 drag-and-drop, u8 pagination,
// u16 total objects, u16 first index, u8 content objects, the objects
void ReceiveContainer() try {
    const int ID = GetByte();
    const TObject Icon = ReadObject();
    char Name[TContainerViewManager::MAX_NAME_LENGTH];
    GetString(Name, sizeof(Name));
    CapitalizeWords(Name);
    const int NumberOfSlotsPerPage = GetByte();
    const bool HasParent = GetByte() != 0;
    const bool IsDragAndDropEnabled = GetByte() != 0;
    const bool IsPaginationEnabled = GetByte() != 0;
    const int NumberOfTotalObjects = GetWord();
    const int IndexOfFirstObject = GetWord();
    const int NumberOfContentObjects = GetByte();
    CHECK(NumberOfContentObjects <= NumberOfSlotsPerPage, NumberOfContentObjects, NumberOfSlotsPerPage);
    CHECK(NumberOfContentObjects <= NumberOfTotalObjects, NumberOfContentObjects, NumberOfTotalObjects);
    // Every inserted object counts itself, so the view starts with the objects still to come left out.
    TContainerView* ContainerView = TContainerViewManager::getInstance()->openContainerView(
        ID, Icon, Name, HasParent, IsDragAndDropEnabled, IsPaginationEnabled, NumberOfSlotsPerPage,
        NumberOfTotalObjects - NumberOfContentObjects, IndexOfFirstObject);
    CHECK_AS(ContainerView != nullptr, "ContainerView != NULL");
    for (int Index = 0; Index < NumberOfContentObjects; ++Index)
        ContainerView->insertObject(IndexOfFirstObject + Index, ReadObject());
    LastContainerID = ID;
}
PASS_ON()

// 111: u8 id
void ReceiveCloseContainer() try {
    const int ID = GetByte();
    TContainerViewManager::getInstance()->m_ContainerViews.erase(ID);
    LastContainerID = ID;
}
PASS_ON()

// 112, 113, 114: u8 id, u16 index, u16 object type and, unless it is 0, its object data
void ReceiveContainerUpdate(int MessageType) try {
    CHECK(MessageType == SCREATEINCONTAINER || MessageType == SCHANGEINCONTAINER ||
              MessageType == SDELETEINCONTAINER,
          MessageType);
    const int ID = GetByte();
    const int Index = GetWord();
    TObject Object(GetWord(), 0);
    if (Object.Type != EMPTY_ITEM) ReadObjectData(Object);
    // A container closed in the meantime: the message has been read and there is nothing to change.
    TContainerView* ContainerView = TContainerViewManager::getInstance()->getContainerView(ID);
    if (ContainerView == nullptr) return;
    if (MessageType == SCREATEINCONTAINER) ContainerView->insertObject(Index, Object);
    if (MessageType == SCHANGEINCONTAINER) ContainerView->changeObject(Index, Object);
    if (MessageType == SDELETEINCONTAINER) ContainerView->removeObject(Index, Object);
}
PASS_ON(MessageType)

void ReceiveCreateInContainer() { ReceiveContainerUpdate(SCREATEINCONTAINER); }

void ReceiveChangeInContainer() { ReceiveContainerUpdate(SCHANGEINCONTAINER); }

void ReceiveDeleteInContainer() { ReceiveContainerUpdate(SDELETEINCONTAINER); }

// 120: u8 position, object
void ReceiveSetInventory() try {
    const int Position = GetByte();
    const TObject Object = ReadObject();
    SetInventoryObject(Position, Object);
}
PASS_ON()

// 121: u8 position
void ReceiveDeleteInventory() try {
    const int Position = GetByte();
    ClearInventoryObject(Position);
}
PASS_ON()

// 122: string NPC name, u16 count, per ware u16 type, u8 data, string name, u32 weight, u32 buy and sell price
void ReceiveNPCOffer() try {
    char NPCName[CHARACTER_NAME_LENGTH];
    GetString(NPCName, sizeof(NPCName));  // the window names no merchant
    const int NumberOfWares = GetWord();
    auto Wares = std::make_unique<TNPCTradeWare[]>(NumberOfWares);
    for (int Index = 0; Index < NumberOfWares; ++Index) {
        TNPCTradeWare& Ware = Wares[Index];
        Ware.ObjectType = GetWord();
        Ware.Data = GetByte();
        GetString(Ware.Name, TNPCTradeWare::NAME_LENGTH);
        Ware.Weight = GetDWord();
        Ware.BuyPrice = GetDWord();
        Ware.SellPrice = GetDWord();
        CheckWareType(Ware.ObjectType);
    }
    PostControlMessage(NPC_OFFER, NumberOfWares, Wares.release());  // the message owns the wares now
}
PASS_ON()

// 123: u64 money, u8 count, per good u16 type, u8 amount
void ReceivePlayerGoods() try {
    auto Summary = std::make_unique<TPlayerGoodsSummary>();
    Summary->Money = GetQWord();
    Summary->NumberOfGoods = GetByte();
    auto Goods = std::make_unique<TNPCTradeGood[]>(Summary->NumberOfGoods);
    for (int Index = 0; Index < Summary->NumberOfGoods; ++Index) {
        Goods[Index].ObjectType = GetWord();
        Goods[Index].Amount = GetByte();
    }
    PostControlMessage(PLAYER_GOODS, Summary.release(), Goods.release());  // the message owns both now
}
PASS_ON()

// 124: no fields
void ReceiveCloseNPCTrade() { PostControlMessage(CLOSE_NPC_TRADE, 0, 0); }

// 125: string name, u8 count, the objects
void ReceiveOwnOffer() try {
    char Name[CHARACTER_NAME_LENGTH];
    GetString(Name, sizeof(Name));
    // A second own offer before the trade is closed would open a second trade window.
    CHECK_AS(OwnOffer.Count == 0, "OwnOffer.Count==0", OwnOffer.Count);
    SetOwnTradeOfferName(Name);
    const int Count = GetByte();
    for (int Index = 0; Index < Count; ++Index) AddOwnTradeOfferObject(ReadObject());
}
PASS_ON()

// 126: as 125. A second counter offer before the trade is closed is read and dropped: the first one stays.
void ReceiveCounterOffer() try {
    char Name[CHARACTER_NAME_LENGTH];
    GetString(Name, sizeof(Name));
    const bool Accepted = SetCounterTradeOfferName(Name);
    const int Count = GetByte();
    for (int Index = 0; Index < Count; ++Index) {
        const TObject Object = ReadObject();
        if (Accepted) AddCounterTradeOfferObject(Object);
    }
}
PASS_ON()

// 127: no fields. The objects stay and are overwritten by the next trade.
void ReceiveCloseTrade() {
    OwnOffer.Count = 0;
    CounterOffer.Count = 0;
}

void ShowReceivedContainer() { ShowContainerWindow(LastContainerID); }

void RemoveClosedContainer() { RemoveContainerWindow(LastContainerID); }

void OpenReceivedTrade() { OpenTradeWindow(); }

void ShowReceivedCounterOffer() { ShowCounterOffer(); }

void CloseEndedTrade() { CloseTradeWindow(); }
