// The login server: reads a login request, checks the account and answers with a session key and the
// character list, or with whichever login-phase reply the command line asks for.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/accounts.h"
#include "tools/testserver/server_connection.h"

enum class ELoginReply {
    CHARACTERS,
    FAILURE,
    REFUSED,
    STATISTICS,
    TOKEN,
    CLIENT_UPDATE,
    UNKNOWN_INFORMATION,
    MESSAGE_OF_THE_DAY,
    SURVEY,
    UNKNOWN_TYPE,
};

struct TFileTransfer {
    bool Active = false;
    bool WholeFile = true;
    int FileNumber = 0;
    std::string Path;
};

struct TLoginOptions {
    ELoginReply Reply = ELoginReply::CHARACTERS;
    int MessageOfTheDayNumber = 1;
    std::string SessionKey;  // empty: a new random one per login
    std::string RefusalText = "The test server refuses this login.";
    TFileTransfer Transfer;
    int BlockSize = 1000;
};

// Answers the name of a reply for the command line, or false when there is none of that name.
bool ParseLoginReply(const std::string& Name, ELoginReply& Reply);

// The session keys handed out, which the game side accepts.
std::vector<std::string>& IssuedSessionKeys();

void ServeLogin(TServerConnection& Connection, const TBytes& Request, const TLoginOptions& Options,
                const std::vector<TAccount>& Accounts, const TPrivateKey& Key, std::uint16_t GamePort);
