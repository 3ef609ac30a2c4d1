#include "chat/ignore_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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
