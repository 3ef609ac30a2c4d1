#include "chat/ignore_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "foundation/paths.h"
#include "tests/support/support.h"

TEST(IgnoreListConfiguration, ThePermanentNamesGoToTheFileAndComeBack) {
    TTemporaryFolder Folder;
    InitPaths(Folder.path());
    RegisterIgnoreConfigSections();
    std::ofstream(Folder.file("Olvek.cfg"), std::ios::binary)
        << "White = {\"Anna\",\"Bob\"}\r\nIgnore = {\"Carl\"}\r\n";
    int Version = 0;
    ASSERT_TRUE(ReadConfiguration(Version));
    EXPECT_TRUE(GetWhiteListFlag("anna"));
    EXPECT_TRUE(GetIgnoreListFlag("CARL"));
    AddToWhiteList("Cora", false);
    AddToIgnoreList("Dan", true);
    IgnoreMode(7);
    WriteConfiguration();
    std::ostringstream Content;
    Content << std::ifstream(Folder.file("Olvek.cfg"), std::ios::binary).rdbuf();
    EXPECT_NE(Content.str().find("White = {\"Anna\",\"Bob\"}\r\nIgnore = {\"Carl\",\"Dan\"}\r\n"), std::string::npos)
        << Content.str();

    ExitTalk();
    ASSERT_TRUE(ReadConfiguration(Version));
    std::unique_ptr<char[]> Text(GetIgnoreListText());
    EXPECT_STREQ(Text.get(), "Carl\nDan\n");
    Text.reset(GetWhiteListText());
    EXPECT_STREQ(Text.get(), "Anna\nBob\n");
    ExitTalk();
    ClearConfigSections();
    SetDefaultPreferences();
}

// Names reach the lists from what a server sends: a quote or a backslash in one must not make the next start refuse
// the whole file.
TEST(IgnoreListConfiguration, NamesWithQuotesAndBackslashesComeBackAndTheFileStaysReadable) {
    TTemporaryFolder Folder;
    InitPaths(Folder.path());
    RegisterIgnoreConfigSections();
    int Version = 0;
    ASSERT_TRUE(ReadConfiguration(Version));
    const char* const Names[] = {"Bob \"B\"", "back\\slash", "\"", "end\\"};
    for (const char* Name : Names) {
        AddToWhiteList(Name, true);
        AddToIgnoreList(Name, true);
    }
    WriteConfiguration();
    ExitTalk();
    ASSERT_TRUE(ReadConfiguration(Version));
    EXPECT_FALSE(std::filesystem::exists(Folder.file("Olvek.cfg.bad")));
    for (const char* Name : Names) {
        SCOPED_TRACE(Name);
        EXPECT_TRUE(GetWhiteListFlag(Name));
        EXPECT_TRUE(GetIgnoreListFlag(Name));
    }
    std::unique_ptr<char[]> Text(GetIgnoreListText());
    EXPECT_STREQ(Text.get(), "Bob \"B\"\nback\\slash\n\"\nend\\\n");
    ExitTalk();
    ClearConfigSections();
    SetDefaultPreferences();
}

// The lists are found through an index by name and free slot; what they show must stay what a walk over the slots
// gives: a new entry in the first free slot, a re-added name in the slot its removal freed first.
TEST(IgnoreListSlots, AnEntryTakesTheFirstFreeSlotAndANameIsFoundInAnyCase) {
    ClearIgnoreList();
    for (const char* Name : {"Ann", "Bob", "Cid", "Dan", "Eve"}) AddToIgnoreList(Name, false);
    RemoveFromIgnoreList("bob");
    RemoveFromIgnoreList("DAN");
    AddToIgnoreList("Fay", true);  // where Bob was
    IgnoreMode(TALK_YELL);         // where Dan was, without a name
    AddToIgnoreList("Gus", false);
    AddToIgnoreList("ANN", true);  // the old entry goes, the new one takes its slot
    std::unique_ptr<char[]> Text(GetIgnoreListText());
    EXPECT_STREQ(Text.get(), "ANN\nFay\nCid\nEve\nGus\n");
    EXPECT_TRUE(GetIgnoreListFlag("ann"));
    EXPECT_TRUE(GetIgnoreListFlag("FAY"));
    EXPECT_FALSE(GetIgnoreListFlag("cid"));
    EXPECT_FALSE(GetIgnoreListFlag("Bob"));
    EXPECT_TRUE(IsIgnored(TALK_SAY, "gus"));
    EXPECT_FALSE(IsIgnored(TALK_SAY, "Dan"));
    EXPECT_TRUE(IsIgnored(TALK_YELL, "Dan"));
    UnignoreMode(TALK_YELL);
    AddToIgnoreList("Hal", false);
    Text.reset(GetIgnoreListText());
    EXPECT_STREQ(Text.get(), "ANN\nFay\nCid\nHal\nEve\nGus\n");

    // A name is kept to 29 characters and found only by what was kept.
    const std::string Long(35, 'x');
    AddToIgnoreList(Long.c_str(), true);
    EXPECT_FALSE(GetIgnoreListFlag(Long.c_str()));
    EXPECT_TRUE(GetIgnoreListFlag(std::string(29, 'X').c_str()));

    ClearIgnoreList();
    AddToIgnoreList("Zed", false);
    Text.reset(GetIgnoreListText());
    EXPECT_STREQ(Text.get(), "Zed\n");
    ClearIgnoreList();
}

// Among thousands of names, removing some leaves every other one found, and adding a listed name again in other
// case replaces its entry rather than listing it twice.
TEST(IgnoreListSlots, ManyNamesStayFoundAfterRemovals) {
    constexpr int NAMES = 3000;
    const auto Name = [](const char* Prefix, int Number) { return Prefix + std::to_string(Number); };
    ClearIgnoreList();
    for (int Number = 0; Number < NAMES; ++Number) AddToIgnoreList(Name("Player ", Number).c_str(), true);
    for (int Number = 0; Number < NAMES; Number += 3) RemoveFromIgnoreList(Name("player ", Number).c_str());
    for (int Number = 1; Number < NAMES; Number += 3) AddToIgnoreList(Name("PLAYER ", Number).c_str(), true);
    for (int Number = 0; Number < NAMES; ++Number) {
        SCOPED_TRACE(Number);
        EXPECT_EQ(GetIgnoreListFlag(Name("pLAYER ", Number).c_str()), Number % 3 != 0);
    }
    std::unique_ptr<char[]> Text(GetIgnoreListText());
    EXPECT_EQ(std::count(Text.get(), Text.get() + std::strlen(Text.get()), '\n'), NAMES - (NAMES + 2) / 3);
    ClearIgnoreList();
}

namespace {
// The configuration file in a folder of its own, with the two list lines owned by the lists.
class IgnoreListFile : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(Folder.path());
        RegisterIgnoreConfigSections();
        ExitTalk();
        SetIgnoreDefaults();
    }
    void TearDown() override {
        ExitTalk();
        SetIgnoreDefaults();
        ClearConfigSections();
        SetDefaultPreferences();
    }
    bool read(const std::string& Content) {
        std::ofstream(Folder.file("Olvek.cfg"), std::ios::binary) << Content;
        ExitTalk();
        int Version = 0;
        return ReadConfiguration(Version);
    }
    // What the next start finds of the lists as they are now.
    bool writeAndReadAgain() {
        WriteConfiguration();
        ExitTalk();
        int Version = 0;
        return ReadConfiguration(Version);
    }

    TTemporaryFolder Folder;
};

// Speaker names come from the server unchanged; whatever bytes one holds, a permanent entry of it must come back
// at the next start as that name, and no other.
TEST_F(IgnoreListFile, AnyNameComesBackAsItWasStored) {
    ASSERT_TRUE(read(""));
    const std::string Names[] = {
        "Ann\nBob", "\n",        "Cid\n",    "\nDan",        "Eve\r\nFay",      "Guy \"G\"", "back\\slash", "\\n",
        "end\\",    "tab\there", "\x01\x7f", "\xa0\xff\xe9", "# not a comment", "a,b}",      "  spaced  ",
    };
    for (const std::string& Name : Names) {
        AddToWhiteList(Name.c_str(), true);
        AddToIgnoreList(Name.c_str(), true);
    }
    AddToIgnoreList("Passing", false);  // not permanent: not stored
    ASSERT_TRUE(writeAndReadAgain());
    EXPECT_FALSE(std::filesystem::exists(Folder.file("Olvek.cfg.bad")));
    for (const std::string& Name : Names) {
        SCOPED_TRACE(Name);
        EXPECT_TRUE(GetWhiteListFlag(Name.c_str()));
        EXPECT_TRUE(GetIgnoreListFlag(Name.c_str()));
        EXPECT_FALSE(IsIgnored(TALK_SAY, Name.c_str())) << "the white list lets it through";
    }
    const std::vector<std::string> Expected(std::begin(Names), std::end(Names));
    EXPECT_EQ(GetWhiteListNames(), Expected);
    EXPECT_EQ(GetIgnoreListNames(), Expected);
}

// A line of the list that this program would not write drops only what cannot be a name; the names around it, the
// other list and the settings after it stay, and a raw line feed inside a name is part of the name.
TEST_F(IgnoreListFile, AnItemThatIsNoNameDropsOnlyItself) {
    struct TCase {
        const char* Item;
        std::vector<std::string> White, Ignore;
    };
    const std::vector<std::string> Around = {"Ann", "Bob"};
    const TCase Cases[] = {
        {"7", Around, {"Eve"}},
        {"-7", Around, {"Eve"}},
        {"Carl", Around, {"Eve"}},
        {"\"\"", Around, {"Eve"}},
        {"(\"Carl\",1)", Around, {"Eve"}},
        {"{\"Carl\",{2}}", Around, {"Eve"}},
        {"[1,2,3]", Around, {"Eve"}},
        {"[1,2]", Around, {"Eve"}},
        {"[1,,2]", Around, {"Eve"}},
        {"1-x", Around, {"Eve"}},
        {"[\"Carl\",[1,2],(\"a)\\\"\")]", Around, {"Eve"}},
        {"\"Carl\"[1,2]", Around, {"Eve"}},
        {"# [1,2\n[3]", Around, {"Eve"}},
        {")", Around, {"Eve"}},
        {"\"Carl\nDora\"", {"Ann", "Carl\nDora", "Bob"}, {"Carl\nDora", "Eve"}},
        {"\"Carl\r\nDora\"", {"Ann", "Carl\r\nDora", "Bob"}, {"Carl\r\nDora", "Eve"}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Item);
        const std::string Item = Case.Item;
        EXPECT_TRUE(read("White = {\"Ann\"," + Item + ",\"Bob\"}\r\nIgnore = {" + Item + ",\"Eve\"," + Item +
                         "}\r\nLightEffects = no\r\n"));
        EXPECT_FALSE(Preferences.LightEffects);
        for (const char* When : {"read", "written and read again"}) {
            SCOPED_TRACE(When);
            EXPECT_EQ(GetWhiteListNames(), Case.White);
            EXPECT_EQ(GetIgnoreListNames(), Case.Ignore);
            EXPECT_TRUE(writeAndReadAgain());
        }
    }
}

// An entry with neither a name nor a talk mode would match every statement: wherever an empty name comes from, it
// makes no entry, and everybody is heard as before.
TEST_F(IgnoreListFile, AnEmptyNameIsNoEntry) {
    struct TCase {
        const char* Source;
        std::string File;  // read first
        void (*Add)();     // then this
    };
    const TCase Cases[] = {
        {"ignore line", "Ignore = {\"\"}\r\n", [] {}},
        {"ignore line among names", "Ignore = {\"Mallory\",\"\"}\r\n", [] {}},
        {"white line", "Ignore = {\"Mallory\"}\r\nWhite = {\"\"}\r\n", [] {}},
        {"ignore list", "", [] { AddToIgnoreList("", true); }},
        {"ignore entry", "", [] { AddIgnoreEntry(0, nullptr, false); }},
        {"white list", "Ignore = {\"Mallory\"}\r\n", [] { AddToWhiteList("", false); }},
        {"VIP list", "Ignore = {\"Mallory\"}\r\n",
         [] {
             AllowVIPs = true;
             AddToVIPList("");
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        ASSERT_TRUE(read(Case.File));
        SetIgnoreDefaults();
        Case.Add();
        const bool MalloryListed = Case.File.find("Mallory") != std::string::npos;
        for (const int Mode : {int(TALK_SAY), int(TALK_YELL), int(TALK_PRIVATE_MESSAGE), 0}) {
            SCOPED_TRACE(Mode);
            EXPECT_FALSE(IsIgnored(Mode, "Ann"));
            EXPECT_FALSE(IsIgnored(Mode, ""));
            EXPECT_EQ(IsIgnored(Mode, "Mallory"), MalloryListed);
        }
        EXPECT_FALSE(IsModeIgnored(0));
        EXPECT_EQ(GetIgnoreListNames(),
                  MalloryListed ? std::vector<std::string>{"Mallory"} : std::vector<std::string>{});
        std::unique_ptr<char[]> Text(GetIgnoreListText());
        EXPECT_EQ(Text == nullptr, !MalloryListed) << "no entry at all, not one without a name";
        Text.reset(GetWhiteListText());
        EXPECT_EQ(Text, nullptr);
        ClearVIPList();
    }
}
}  // namespace
