#include "tools/testserver/game_side.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tools/testserver/login_side.h"

namespace {
constexpr int GAME_LOGIN = 10;
constexpr int KEY_SIZE = 16;

struct TGameLogin {
    int Code = 0;
    int Version = 0;
    std::uint32_t Version2 = 0;
    int DataSignature = 0;
    std::uint8_t Key[KEY_SIZE] = {};
    int GameMaster = 0;
    std::string SessionKey;
    std::string CharacterName;
    std::uint32_t Timestamp = 0;
    int RandomNumber = 0;
};

TGameLogin ReadGameLogin(const TBytes& Payload, const TPrivateKey& Key) {
    TMessageReader Reader(Payload);
    if (Reader.byte() != GAME_LOGIN) throw std::runtime_error("the first message is not a game login");
    TGameLogin Login;
    Login.Code = Reader.word();
    Login.Version = Reader.word();
    Login.Version2 = Reader.quad();
    Login.DataSignature = Reader.word();
    Reader.byte();
    TBytes Plain;
    if (!Key.decipher(Reader.block(128), Plain) || Plain[0] != 0) {
        throw std::runtime_error("the game login block does not decipher");
    }
    if (Reader.left() != 0) throw std::runtime_error("the game login is longer than its fields");
    TMessageReader Block(Plain);
    Block.byte();
    const TBytes NewKey = Block.block(KEY_SIZE);
    std::copy(NewKey.begin(), NewKey.end(), Login.Key);
    Login.GameMaster = Block.byte();
    Login.SessionKey = Block.string();
    Login.CharacterName = Block.string();
    Login.Timestamp = Block.quad();
    Login.RandomNumber = Block.byte();
    return Login;
}
}  // namespace

void ServeGame(TServerConnection& Connection, const TBytes& Request, const TPrivateKey& Key) {
    const TGameLogin Login = ReadGameLogin(Request, Key);
    Connection.setKey(Login.Key);
    const auto& Issued = IssuedSessionKeys();
    const bool Known = std::find(Issued.begin(), Issued.end(), Login.SessionKey) != Issued.end();
    // The session key is a secret of the login: only whether it was one of ours is logged.
    std::fprintf(stderr,
                 "game login: code %d, versions %d %u, data signature %04x, game master %d, session key %s, "
                 "character '%s', timestamp %u, random number %d\n",
                 Login.Code, Login.Version, Login.Version2, Login.DataSignature, Login.GameMaster,
                 Known ? "accepted" : "unknown", Login.CharacterName.c_str(), Login.Timestamp, Login.RandomNumber);
}
