// What the client knows of the logged-in account: its credentials, session key and character list.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "net/host_data.h"
#include "world/names.h"

class TAccountCharacterData {
public:
    explicit TAccountCharacterData(const std::string& Name);
    TAccountCharacterData(const TAccountCharacterData&) = default;
    TAccountCharacterData& operator=(const TAccountCharacterData&) = default;
    virtual ~TAccountCharacterData() = default;

    std::string Name;
    std::string WorldName;
    int WorldKind = 0;    // 0 a regular world, anything else a preview world
    THostData GameServer;
};

// Matches a character whose name equals the held one exactly, case included.
struct HasCharacterName {
    std::string Name;
    bool operator()(const TAccountCharacterData& Character) const { return Character.Name == Name; }
};

class TAccountManager {
public:
    using TCharacterList = std::vector<TAccountCharacterData>;
    using TPosition = TCharacterList::iterator;

    // A text must be strictly shorter than its constant.
    static constexpr int ACCOUNT_NAME_LENGTH = 31;
    static constexpr int ACCOUNT_PASSWORD_LENGTH = 30;
    static constexpr int ACCOUNT_TOKEN_LENGTH = 9;

    static TAccountManager& getInstance();

    void setLogin(const std::string& Login);
    std::string getLogin() const { return m_Login; }
    void setPassword(const std::string& Password);
    std::string getPassword() const { return m_Password; }
    // Whether the stored password, when there is one, occurs in Text (exact, case-sensitive), searched where the
    // text lies: the password is not copied.
    bool passwordOccursIn(std::string_view Text) const;
    void setToken(const std::string& Token);
    std::string getToken() const { return m_Token; }
    std::string getSessionKey() const { return SessionKey; }
    void setPreselectedCharacterName(const std::string& Name) { m_PreselectedCharacterName = Name; }
    std::string getPreselectedCharacterName() const { return m_PreselectedCharacterName; }

    TCharacterList getCharacters() const { return m_Characters; }
    // The list is only ever replaced as a whole: emptied, then filled character by character.
    void clearCharacters();
    void addCharacter(const std::string& Name, const std::string& WorldName, int WorldKind,
                      const THostData& GameServer);
    TPosition findCharacter(const std::string& Name);
    void selectCharacter(int Index);
    void selectCharacterByName(const std::string& Name);
    TPosition getActiveCharacter();
    TPosition charactersEnd() { return m_Characters.end(); }

    // Written directly by the session-key message and emptied when a login-server connection stands.
    std::string SessionKey;

private:
    TAccountManager() = default;

    TCharacterList m_Characters;
    std::string m_Login;
    std::string m_Password;
    std::string m_Token;
    std::string m_PreselectedCharacterName;
    int m_ActiveCharacter = -1;    // -1 or a valid position in m_Characters
};

// The name the player's own creature goes by: its record's, or while the world holds no record of it (before the
// server first describes it, or after the server gave its record to another creature) the name of the character
// logged in with; empty before any login.
std::string GetOwnCharacterName();
