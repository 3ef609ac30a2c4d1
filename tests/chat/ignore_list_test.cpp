#include "chat/ignore_list.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "appstate/preferences.h"
#include "chat/talk.h"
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
