// The configuration file as the program reads and writes it: with the sections that the start-up wiring registers,
// so every line reaches its real owner and every owner writes its own lines.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/buddy_list.h"
#include "chat/hotkeys.h"
#include "chat/ignore_list.h"
#include "chat/talk.h"
#include "foundation/paths.h"
#include "startup/start_up.h"
#include "tests/support/support.h"

namespace {
class TConfigurationFile : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(Folder.path());
        ClearConfigSections();
        InstallLayerHooks();
        Preferences = TPreferences();
        ClearHotkeys();
        ExitTalk();
    }
    void TearDown() override {
        ExitTalk();
        ClearHotkeys();
        SetDefaultPreferences();  // the registered sections take their defaults too
        ClearConfigSections();
        Preferences = TPreferences();
    }
    std::string content() {
        std::ifstream File(Folder.file("Olvek.cfg"), std::ios::binary);
        std::ostringstream Content;
        Content << File.rdbuf();
        return Content.str();
    }

    TTemporaryFolder Folder;
};

// The fixture is what this client's writer writes, every line away from its default: the reader hands each line to
// its owner, and the writer gives back the same bytes.
TEST_F(TConfigurationFile, AFileThisClientWroteReadsIntoItsOwnersAndWritesBackByteForByte) {
    std::ifstream Fixture(FixturePath("configuration_written_earlier.cfg"), std::ios::binary);
    std::ostringstream Written;
    Written << Fixture.rdbuf();
    ASSERT_FALSE(Written.str().empty());
    std::ofstream(Folder.file("Olvek.cfg"), std::ios::binary) << Written.str();
    int Version = 0;
    ASSERT_TRUE(ReadConfiguration(Version));
    EXPECT_TRUE(Preferences.KeptLines.empty());
    EXPECT_EQ(Preferences.Engine, 2);
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Druid", "Knight", "Night \"N\""}));
    EXPECT_EQ(GetActiveHotkeyPreset(), "Druid");
    EXPECT_EQ(GetHotkey("Druid", 2).Text, "say \"hi\\");
    EXPECT_TRUE(GetHotkey("Druid", 2).AutoSend);
    // A type these data files may lack is kept as read.
    EXPECT_EQ(GetHotkey("Knight", 1).ObjectType, 999999);
    EXPECT_EQ(GetHotkey("Night \"N\"", 12).Text, "light");
    EXPECT_TRUE(GetWhiteListFlag("Bob \"B\""));
    EXPECT_TRUE(GetIgnoreListFlag("back\\slash"));
    EXPECT_TRUE(GetBuddyList().hidesOffline());
    EXPECT_EQ(GetBuddyList().getSortMethod(2), BUDDY_SORT_BY_TYPE);
    WriteConfiguration();
    EXPECT_EQ(content(), Written.str());
}
}  // namespace
