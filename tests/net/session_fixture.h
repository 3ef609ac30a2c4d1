// What the network tests share: the world and chat state a game test starts from and leaves behind, and the
// types of the queued internal messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "chat/buddy_list.h"
#include "chat/market_state.h"
#include "chat/talk.h"
#include "foundation/paths.h"
#include "net/account.h"
#include "net/connection_events.h"
#include "net/connection_state.h"
#include "net/game_handlers.h"
#include "net/host_data.h"
#include "net/login.h"
#include "net/packet_dispatch.h"
#include "net/player_socket.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/inventory.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

// Paths in Folder, the demo object types loaded for the game, an empty map and creature table, nothing carried, the
// talk buffers and an empty message queue.
inline void StartGameWorldForTest(const std::string& Folder) {
    InitPaths(Folder);
    LoadObjectTypes(OLVEK_DATA_DIR "/Olvek.dat");
    ObjectTypesLoadedForGame = true;
    SpritesLoadedForGame = true;
    InitMap();
    InitTalk();
    for (TCreature& Creature : Creatures) Creature = TCreature();
    ClearCreatures();
    ClearInventory();
    GetControlMessageQueue().clear();
}

inline void EndGameWorldForTest() {
    for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i)
        if (ConsoleFilterList.at(i) != nullptr) RemoveFilter(i, ConsoleFilterList);
    ExitTalk();
    ExitMarket();
    SetCreatureRemoval(nullptr);
    ClearMap();
    GetBuddyList().clear();
    GetControlMessageQueue().clear();
    SetConnectionState(OFFLINE);
}

// The test server's demo account, with nothing chosen yet: the login road starts from the character list.
inline void UseTesterAccount() {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.clearCharacters();
    Account.setPreselectedCharacterName("");
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");
}

// Starts the network with the program's own handlers and a login at the test server's login port.
inline void StartLoginAt(int LoginPort) {
    THostData Endpoint;
    Endpoint.HostName = "127.0.0.1";
    Endpoint.Port = static_cast<std::uint16_t>(LoginPort);
    SetLoginEndpointsForTests({Endpoint});
    InitNetwork({HandleConnected, EventPacketReceived, HandleConnectionClosed, HandleHostLookupDone});
    ConnectLoginServer();
}

// Empties the queue and gives the types it held, in order.
inline std::vector<int> TakeQueuedTypes() {
    std::vector<int> Types;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        auto Message = Queue.pop();
        Types.push_back(Message.Type);
        Message.freeData();
    }
    return Types;
}
