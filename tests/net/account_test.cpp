/*
 * Checks the account store that holds the login texts, the character list and the current
 * selection. The store is one shared instance, so the fixture empties its characters before each
 * test, while login, password and token stay as the last test left them. The tests go in through
 * the setters and read back through the getters, covering the exact length limits, the replacing
 * of a character by name and the cases in which the selection falls back to none.
 */
#include "net/account.h"

#include <functional>

#include "tests/support/support.h"

namespace {
class TAccount : public ::testing::Test {
protected:
    void SetUp() override { Account.clearCharacters(); }
    static THostData Server(const std::string& Name, std::uint16_t Port) {
        THostData Host;
        Host.HostName = Name;
        Host.Port = Port;
        return Host;
    }
    TAccountManager& Account = TAccountManager::getInstance();
};
}  // namespace

// Each limit is tried from both sides. A login of 30 letters is stored and one of 31 refused, so
// the checked condition length() < limit puts the limit at 31; in the same way it is 30 for the
// password and 9 for the token.
TEST_F(TAccount, TextsMustStayBelowTheirLimits) {
    struct {
        const char* Name;
        std::function<void(const std::string&)> Set;
        std::function<std::string()> Get;
        int Longest;
        const char* Refusal;
    } Cases[] = {
        {"login", [&](const std::string& s) { Account.setLogin(s); }, [&] { return Account.getLogin(); }, 30,
         "Login.length()<TAccountManager::ACCOUNT_NAME_LENGTH"},
        {"password", [&](const std::string& s) { Account.setPassword(s); }, [&] { return Account.getPassword(); },
         29, "Password.length()<TAccountManager::ACCOUNT_PASSWORD_LENGTH"},
        {"token", [&](const std::string& s) { Account.setToken(s); }, [&] { return Account.getToken(); }, 8,
         "Token.length() < TAccountManager::ACCOUNT_TOKEN_LENGTH"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string Longest(Case.Longest, 'a');
        Case.Set(Longest);
        EXPECT_EQ(Case.Get(), Longest);
        // The refused text is made of another letter than the stored one, so even a partly written
        // value would show in the comparison below.
        const std::string Message = FailureMessage([&] { Case.Set(std::string(Case.Longest + 1, 'b')); });
        EXPECT_THAT(Message, ::testing::HasSubstr(Case.Refusal));
        EXPECT_THAT(Message, ::testing::HasSubstr("length() = " + std::to_string(Case.Longest + 1)));
        // A refused value leaves the old one in place.
        EXPECT_EQ(Case.Get(), Longest);
    }
    EXPECT_NO_THROW(TAccountCharacterData(std::string(29, 'c')));
    EXPECT_FAILS_WITH(TAccountCharacterData(std::string(30, 'c')), "Name.length()<CHARACTER_NAME_LENGTH");
}

TEST_F(TAccount, ACharacterNamedTwiceKeepsItsLastEntry) {
    Account.addCharacter("Knight", "Ardor", 0, Server("one.example", 7172));
    Account.addCharacter("Druid", "Ardor", 0, Server("one.example", 7172));
    // The name alone decides what is a duplicate: world, kind and server all differ here, yet the
    // entry is replaced at index 0 and the list stays at two.
    Account.addCharacter("Knight", "Bellun", 1, Server("two.example", 7173));
    const auto Characters = Account.getCharacters();
    ASSERT_EQ(Characters.size(), 2u);
    EXPECT_EQ(Characters[0].Name, "Knight");
    EXPECT_EQ(Characters[0].WorldName, "Bellun");
    EXPECT_EQ(Characters[0].WorldKind, 1);
    EXPECT_EQ(Characters[0].GameServer.HostName, "two.example");
    EXPECT_EQ(Characters[0].GameServer.Port, 7173);
}

TEST_F(TAccount, SelectionIsAValidCharacterOrNone) {
    Account.addCharacter("Knight", "Ardor", 0, Server("one.example", 7172));
    Account.addCharacter("Druid", "Ardor", 0, Server("one.example", 7172));
    Account.selectCharacter(1);
    EXPECT_EQ(Account.getActiveCharacter()->Name, "Druid");
    Account.selectCharacterByName("knight");    // names are compared exactly
    EXPECT_EQ(Account.getActiveCharacter()->Name, "Druid");
    Account.selectCharacterByName("Knight");
    EXPECT_EQ(Account.getActiveCharacter()->Name, "Knight");
    // With two characters the valid indexes are 0 and 1, so 2 is the first one past the end. It
    // clears the selection instead of keeping Knight.
    Account.selectCharacter(2);
    EXPECT_EQ(Account.getActiveCharacter(), Account.charactersEnd());
    // A valid selection comes first, because the selection is already none at this point and -1
    // could not be seen to clear it.
    Account.selectCharacter(0);
    Account.selectCharacter(-1);
    EXPECT_EQ(Account.getActiveCharacter(), Account.charactersEnd());
    Account.selectCharacter(0);
    Account.clearCharacters();
    EXPECT_EQ(Account.getActiveCharacter(), Account.charactersEnd());
}
