// The test server's accounts: names, salted password hashes and characters, read from a small text file.
#pragma once
#include <string>
#include <vector>

// A character and the world it lives on; the first world of the list unless its line names another.
struct TAccountCharacter {
    std::string Name;
    std::string World;  // empty: the first world
    int WorldKind = 0;  // 0 regular, 1 preview, 2 preview with an active preview phase
};

struct TAccount {
    std::string Name;
    std::string Salt;  // hexadecimal
    std::string Hash;  // hexadecimal PBKDF2-HMAC-SHA256 of the password under the salt
    std::vector<TAccountCharacter> Characters;
};

// Lines: "account <name> <salt> <hash>" and "character <name>[ @ <world> <kind>]" for the account above; '#'
// starts a comment.
std::vector<TAccount> ReadAccounts(const std::string& FileName);

// The account of that name when the password matches it, else null.
const TAccount* CheckAccount(const std::vector<TAccount>& Accounts, const std::string& Name,
                             const std::string& Password);

std::string HashPassword(const std::string& Password, const std::string& SaltHex);
