/*
 * Reads accounts from a text file and checks a name and password against them. ReadAccounts goes
 * through the file line by line and hangs each character on the account last read. CheckAccount
 * finds an account by name, has HashPassword derive a hash from the given password and the stored
 * salt, and compares the two hashes as hexadecimal text. Malformed lines and failed hashing throw,
 * while a wrong name or password yields null.
 */
#include "tools/testserver/accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
// Part of what a stored hash depends on: with another number of rounds the hashes already in an
// account file no longer match.
constexpr int HASH_ROUNDS = 10000;
constexpr int HASH_SIZE = 32;

// Writes lower-case digits, high half first, so the byte 0xAF becomes "af". CheckAccount compares
// text, so a stored hash has to be lower case too.
std::string ToHex(const unsigned char* Bytes, int Count) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string Text;
    for (int Index = 0; Index < Count; ++Index) {
        Text += DIGITS[Bytes[Index] >> 4];
        Text += DIGITS[Bytes[Index] & 15];
    }
    return Text;
}

std::string FromHex(const std::string& Text) {
    if (Text.size() % 2 != 0) throw std::runtime_error("odd hexadecimal text");
    std::string Bytes;
    for (std::size_t Index = 0; Index < Text.size(); Index += 2) {
        // Two hexadecimal digits reach 255 at most, so each pair fits one byte.
        Bytes += static_cast<char>(std::stoi(Text.substr(Index, 2), nullptr, 16));
    }
    return Bytes;
}
// "<name>" or "<name> @ <world> <kind>"; a name may hold blanks.
TAccountCharacter ReadCharacter(std::istringstream& Fields, int Number) {
    std::string Rest;
    std::getline(Fields >> std::ws, Rest);
    TAccountCharacter Character;
    const std::size_t At = Rest.find(" @ ");
    // Without " @ " the position is npos, and substr then takes the whole rest as the name.
    Character.Name = Rest.substr(0, At);
    if (At == std::string::npos) return Character;
    std::istringstream World(Rest.substr(At + 3));
    // The world's name ends at the first blank, so "Hero @ Nova 1" gives world Nova and kind 1,
    // while a world of two words fails here.
    if (!(World >> Character.World >> Character.WorldKind) || Character.WorldKind < 0 || Character.WorldKind > 255)
        throw std::runtime_error("the world of character line " + std::to_string(Number) + " is not understood");
    return Character;
}
}  // namespace

std::vector<TAccount> ReadAccounts(const std::string& FileName) {
    std::ifstream File(FileName);
    if (!File) throw std::runtime_error("cannot open the account file " + FileName);
    std::vector<TAccount> Accounts;
    std::string Line;
    int Number = 0;
    while (std::getline(File, Line)) {
        ++Number;
        std::istringstream Fields(Line);
        std::string Kind;
        // Skips blank lines, and lines whose first word begins with '#'.
        if (!(Fields >> Kind) || Kind[0] == '#') continue;
        if (Kind == "account") {
            TAccount Account;
            if (!(Fields >> Account.Name >> Account.Salt >> Account.Hash)) {
                throw std::runtime_error("account line " + std::to_string(Number) + " is incomplete");
            }
            Accounts.push_back(Account);
        } else if (Kind == "character" && !Accounts.empty()) {
            // A character line before the first account has no owner and falls through to the
            // error below.
            Accounts.back().Characters.push_back(ReadCharacter(Fields, Number));
        } else {
            throw std::runtime_error("line " + std::to_string(Number) + " of the account file is not understood");
        }
    }
    return Accounts;
}

std::string HashPassword(const std::string& Password, const std::string& SaltHex) {
    const std::string Salt = FromHex(SaltHex);
    unsigned char Hash[HASH_SIZE];
    if (PKCS5_PBKDF2_HMAC(Password.data(), static_cast<int>(Password.size()),
                          reinterpret_cast<const unsigned char*>(Salt.data()), static_cast<int>(Salt.size()),
                          HASH_ROUNDS, EVP_sha256(), HASH_SIZE, Hash) != 1) {
        throw std::runtime_error("cannot hash a password");
    }
    return ToHex(Hash, HASH_SIZE);
}

const TAccount* CheckAccount(const std::vector<TAccount>& Accounts, const std::string& Name,
                             const std::string& Password) {
    for (const TAccount& Account : Accounts) {
        if (Account.Name != Name) continue;
        const std::string Hash = HashPassword(Password, Account.Salt);
        // The comparison below reads the same number of bytes from both texts, so their lengths
        // must agree first.
        if (Hash.size() != Account.Hash.size()) return nullptr;
        // The pointer refers into the caller's vector and holds only while that vector is neither
        // changed nor destroyed.
        return CRYPTO_memcmp(Hash.data(), Account.Hash.data(), Hash.size()) == 0 ? &Account : nullptr;
    }
    return nullptr;
}
