// The two messages that open a login: the login request to a login server and the game login to a game
// server, each carrying a new symmetric key inside an RSA-enciphered block.
#pragma once
#include <cstdint>
#include <string>

constexpr int CLIENT_CODE = 2;
constexpr int CLIENT_VERSION = 1097;
constexpr int CLIENT_VERSION_2 = 1098;

void SendLogin(const char* AccountName, const char* Password, const char* Token, std::uint32_t DataSignature,
               std::uint32_t SpriteSignature, std::uint32_t PictureSignature);

// A session key and name that do not fit the block end the game connection with a message to the player;
// nothing is sent then.
void SendGameLogin(const std::string& CharacterName, const std::string& SessionKey, std::uint32_t Timestamp,
                   std::uint8_t RandomNumber);

// Whether the game login block holds the session key and the name together.
bool GameLoginFits(const std::string& CharacterName, const std::string& SessionKey);
