// What the test server's player carries and trades: the worn items, the backpack and the chest with their contents,
// moves between the map, the body and open containers, a trade with Bob, the merchant's shop, and the outfit and
// quest answers. Each call turns one client message into the server messages that answer it.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/testserver/demo_map.h"
#include "tools/testserver/server_connection.h"

constexpr int DEMO_BACK_SLOT = 3;
constexpr int DEMO_MARK_X = DEMO_START_X + 6, DEMO_MARK_Y = DEMO_START_Y - 6;
// The second mark, on the upper storey.
constexpr int DEMO_UPPER_MARK_X = DEMO_START_X + 2, DEMO_UPPER_MARK_Y = DEMO_START_Y + 2;
constexpr int DEMO_UPPER_MARK_TYPE = 4;

class TBelongings {
public:
    TBelongings();
    // After the map: the worn items, an automap mark at the crossroads and the list of belongings.
    void enterWorld(std::vector<TBytes>& Replies) const;
    // CUSEOBJECT: the backpack on the back or the chest in the house opens in the client's container window.
    void use(TDemoMap& Map, TMessageReader& Reader, std::vector<TBytes>& Replies);
    // CMOVEOBJECT between the map, the body slots and open containers; the whole stack moves.
    void move(TDemoMap& Map, TMessageReader& Reader, std::vector<TBytes>& Replies);
    // CCLOSECONTAINER.
    void closeContainer(int ContainerID, std::vector<TBytes>& Replies);
    // CSEEKINCONTAINER: the requested page of a paged container, which the chest is.
    void seek(TMessageReader& Reader, std::vector<TBytes>& Replies);
    // CTRADEOBJECT to Bob: the own offer and Bob's counter offer; CACCEPTTRADE: Bob accepts too, the objects change
    // hands; CCLOSETRADE: the trade ends.
    void trade(TDemoMap& Map, TMessageReader& Reader, std::vector<TBytes>& Replies);
    void acceptTrade(TDemoMap& Map, std::vector<TBytes>& Replies);
    void closeTrade(std::vector<TBytes>& Replies);
    // "trade" said: the guide's wares and the player's money and goods (npc_shop.cpp).
    void openShop(std::vector<TBytes>& Replies) const;
    // CBUYOBJECT and CSELLOBJECT: objects and coins change hands in the backpack; the new goods follow.
    void buy(TMessageReader& Reader, std::vector<TBytes>& Replies);
    void sell(TMessageReader& Reader, std::vector<TBytes>& Replies);
    // CREQUESTOUTFIT, CREQUESTQUESTLOG, CREQUESTQUESTLINE.
    void outfits(const TDemoCreature& Player, std::vector<TBytes>& Replies) const;
    void questLog(std::vector<TBytes>& Replies) const;
    void questLine(int QuestID, std::vector<TBytes>& Replies) const;

    const std::array<TDemoObject, 12>& worn() const { return Worn; }
    const std::vector<TDemoObject>& backpack() const { return Backpack; }
    const std::vector<TDemoObject>& chest() const { return Chest; }

private:
    // Where an object of the client's messages lies: a map field, a body slot or a container window's index.
    struct TPlace {
        int x = 0, y = 0, z = 0;
        int StackPosition = 0;
    };
    // A container shown in one of the client's windows, at the page that starts at First.
    struct TOpenContainer {
        std::vector<TDemoObject>* Contents = nullptr;
        TDemoObject Icon;
        std::string Name;
        int Slots = 0;
        bool Paginated = false;
        int First = 0;
    };
    std::vector<TDemoObject>* openContents(int ContainerID);
    TOpenContainer* openView(int ContainerID);
    TBytes containerMessage(int ContainerID) const;
    // Count pieces of a stack in a container; the whole object elsewhere.
    bool take(TDemoMap& Map, const TPlace& From, int Type, int Count, TDemoObject& Object,
              std::vector<TBytes>& Replies);
    bool put(const TPlace& To, const TDemoObject& Object, std::vector<TBytes>& Replies);
    TBytes belongingsList() const;
    TBytes playerGoods() const;
    // After a deal: the backpack's window, when open, the belongings and the goods.
    void shopDone(std::vector<TBytes>& Replies) const;

    std::array<TDemoObject, 12> Worn{};  // slot n at n - 1
    std::vector<TDemoObject> Backpack;
    std::vector<TDemoObject> Chest;
    std::map<int, TOpenContainer> OpenContainers;  // by the client's window id
    bool Trading = false;
    TPlace Traded;
    TDemoObject TradedObject;
};

// An object as the client reads it: type, no mark, then count or liquid and the animation phase where due.
void WriteDemoObject(TMessageWriter& Writer, const TDemoObject& Object);
