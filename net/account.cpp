/*
 * Keeps the login data and character list in one process-wide object, with the active character
 * stored as an index into the list. Filling the list and choosing from it are separate steps:
 * clearing drops the choice, adding leaves it alone, and a select call sets it. Lookups return
 * iterators into the live vector, with charactersEnd() meaning no character.
 */
#include "net/account.h"

#include <algorithm>

#include "foundation/error.h"
#include "world/creature.h"

TAccountCharacterData::TAccountCharacterData(const std::string& Name) try : Name(Name) {
    CHECK_AS(static_cast<int>(Name.length()) < CHARACTER_NAME_LENGTH, "Name.length()<CHARACTER_NAME_LENGTH",
             Name.length());
} PASS_ON()

TAccountManager& TAccountManager::getInstance() {
    static TAccountManager Instance;
    return Instance;
}

void TAccountManager::setLogin(const std::string& Login) try {
    CHECK_AS(static_cast<int>(Login.length()) < ACCOUNT_NAME_LENGTH,
             "Login.length()<TAccountManager::ACCOUNT_NAME_LENGTH", Login.length());
    m_Login = Login;
} PASS_ON()

void TAccountManager::setPassword(const std::string& Password) try {
    CHECK_AS(static_cast<int>(Password.length()) < ACCOUNT_PASSWORD_LENGTH,
             "Password.length()<TAccountManager::ACCOUNT_PASSWORD_LENGTH", Password.length());
    m_Password = Password;
} PASS_ON()

void TAccountManager::setToken(const std::string& Token) try {
    CHECK_AS(static_cast<int>(Token.length()) < ACCOUNT_TOKEN_LENGTH,
             "Token.length() < TAccountManager::ACCOUNT_TOKEN_LENGTH", Token.length());
    m_Token = Token;
} PASS_ON()

void TAccountManager::clearCharacters() {
    // The index goes with the list, otherwise getActiveCharacter would step past the end of the
    // emptied vector.
    m_ActiveCharacter = -1;
    m_Characters.clear();
}

// A name already listed keeps its place and has its world and server overwritten, so names stay
// unique and existing indexes stay valid.
void TAccountManager::addCharacter(const std::string& Name, const std::string& WorldName, int WorldKind,
                                   const THostData& GameServer) try {
    TPosition Character = findCharacter(Name);
    if (Character == charactersEnd()) {
        m_Characters.emplace_back(Name);
        // emplace_back may reallocate and invalidates the old end iterator, so the position is
        // taken again.
        Character = m_Characters.end() - 1;
    }
    Character->WorldName = WorldName;
    Character->WorldKind = WorldKind;
    Character->GameServer = GameServer;
} PASS_ON()

TAccountManager::TPosition TAccountManager::findCharacter(const std::string& Name) {
    return std::find_if(m_Characters.begin(), m_Characters.end(), HasCharacterName{Name});
}

void TAccountManager::selectCharacter(int Index) {
    // With three characters, 0 to 2 are kept, while 3 or -5 become -1, no selection.
    m_ActiveCharacter = Index < static_cast<int>(m_Characters.size()) && Index >= 0 ? Index : -1;
}

void TAccountManager::selectCharacterByName(const std::string& Name) {
    const TPosition Character = findCharacter(Name);
    // An unknown name leaves the previous selection standing, unlike an index out of range in
    // selectCharacter.
    if (Character != charactersEnd()) m_ActiveCharacter = static_cast<int>(Character - m_Characters.begin());
}

TAccountManager::TPosition TAccountManager::getActiveCharacter() {
    if (m_ActiveCharacter < 0) return charactersEnd();
    return m_Characters.begin() + m_ActiveCharacter;
}

bool TAccountManager::passwordOccursIn(std::string_view Text) const {
    // An empty string is found in every text, so without the first test an unset password would
    // always match.
    return !m_Password.empty() && Text.find(std::string_view(m_Password)) != std::string_view::npos;
}

std::string GetOwnCharacterName() {
    if (const TCreature* Player = GetPlayerID() != 0 ? GetCreature(GetPlayerID()) : nullptr) return Player->Name;
    TAccountManager& Account = TAccountManager::getInstance();
    const auto Character = Account.getActiveCharacter();
    return Character != Account.charactersEnd() ? Character->Name : std::string();
}
