// Server messages built by hand, and a client put into the running game, for the network tests and the game-phase
// fuzz target alike: the client reads them the way the socket hands them over, as enciphered frames in the receive
// buffer read by the game phase's dispatcher.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/game_handlers.h"
#include "net/message_types.h"
#include "tests/support/loopback.h"
#include "tools/forge/demo_types.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

constexpr std::uint32_t TEST_PLAYER_ID = 0x10000001;
constexpr std::uint32_t TEST_MONSTER_ID = 0x40000001;
constexpr int SURFACE_FIELDS = MAPSIZE_X * MAPSIZE_Y * MAPSIZE_Z;
constexpr int FLOOR_FIELDS = MAPSIZE_X * MAPSIZE_Y;

// A server message under construction.
class TWire {
public:
    TWire& byte(int Value) {
        Bytes.push_back(static_cast<std::uint8_t>(Value));
        return *this;
    }
    TWire& word(int Value) { return byte(Value & 0xFF).byte((Value >> 8) & 0xFF); }
    TWire& quad(std::uint32_t Value) { return word(Value & 0xFFFF).word(Value >> 16); }
    TWire& string(const std::string& Text) {
        word(static_cast<int>(Text.size()));
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
        return *this;
    }
    TWire& position(int x, int y, int z) { return word(x).word(y).byte(z); }
    // Count empty fields: each terminator stands for one and the up to 255 after it.
    TWire& emptyFields(int Count) {
        for (; Count > 0; Count -= 256) word(0xFF00 + (Count > 256 ? 255 : Count - 1));
        return *this;
    }
    // A creature new to the client, standing still, with a plain outfit and no mark.
    TWire& newCreature(std::uint32_t ID, const std::string& Name, int Speed = 220) {
        word(97).quad(0).quad(ID).byte(0).string(Name).byte(100).byte(2).word(DEMO_OUTFIT_CITIZEN);
        byte(1).byte(2).byte(3).byte(4).byte(0).word(0);
        byte(0).byte(0).word(Speed).byte(0).byte(0).byte(0).byte(0).byte(0).byte(255).word(0).byte(0);
        return *this;
    }
    TWire& append(const TWire& Other) {
        Bytes.insert(Bytes.end(), Other.Bytes.begin(), Other.Bytes.end());
        return *this;
    }
    std::vector<std::uint8_t> Bytes;
};

// After the world's start (StartGameWorldForTest): the player's id, the walk numbers of the demo server, and a
// running game whose connection deciphers with Key.
inline void EnterRunningGame(const std::uint8_t* Key) {
    PlayerID = TEST_PLAYER_ID;
    StepBeat = 50;
    StepSpeedA = 50, StepSpeedB = 0, StepSpeedC = -70;
    SetConnectionState(GAME_RUNNING);
    ResetReceiveBuffer();
    SetSymmetricKey(Key);
    TAccountManager::getInstance().clearCharacters();
    TAccountManager::getInstance().SessionKey = "session";
}

// All messages in one frame, enciphered with Key unless it is null, read by the game phase's dispatcher.
inline void ReceiveGameFrame(const TWire& Messages, const std::uint8_t* Key) {
    const std::vector<std::uint8_t> Frame = BuildServerFrame(Messages.Bytes, Key);
    std::memcpy(ReceiveBufferEnd(), Frame.data(), Frame.size());
    AddReceivedBytes(static_cast<int>(Frame.size()));
    ReadGameMessages();
}

// A full map of the player at (x, y, z) with grass under the player, the player and a monster one field east on
// grass; everything else empty.
inline TWire SmallMap(int x, int y, int z) {
    TWire Map;
    Map.byte(SFULLMAP).position(x, y, z);
    const int PlayerField = MAP_CENTER_RX * MAPSIZE_Y + MAP_CENTER_RY;
    const int MonsterField = (MAP_CENTER_RX + 1) * MAPSIZE_Y + MAP_CENTER_RY;
    Map.emptyFields(PlayerField);
    Map.word(0).word(DEMO_GRASS).byte(255).newCreature(TEST_PLAYER_ID, "Hero").word(0xFF00);
    Map.emptyFields(MonsterField - PlayerField - 1);
    Map.word(0).word(DEMO_GRASS).byte(255).newCreature(TEST_MONSTER_ID, "cave mole", 120).word(0xFF00);
    Map.emptyFields(SURFACE_FIELDS - MonsterField - 1);
    return Map;
}
