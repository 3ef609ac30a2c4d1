/*
 * Checks the hotkey presets both through their functions and through the configuration file. In
 * the fixture tests, read() puts text into a private folder and parses it into the global presets,
 * and written() saves those presets and returns the bytes, so one test can play several program
 * starts. The presets, the preferences and the registered sections are shared by the whole
 * process, so they are reset around a test. The last test needs no file and clears the presets
 * itself.
 */
#include "chat/hotkeys.h"

#include <fstream>
#include <sstream>
#include <string>

#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "foundation/paths.h"
#include "tests/support/support.h"

namespace {
// The hotkey lines of the configuration file, read and written in a private user folder.
class THotkeyConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        // The path must be set before the first read or write, and old sections go before the
        // hotkey ones are registered, so the file holds nothing else.
        InitPaths(Folder.path());
        ClearConfigSections();
        RegisterHotkeyConfigSections();
        ClearHotkeys();
        Preferences = TPreferences();
    }
    void TearDown() override {
        ClearConfigSections();
        ClearHotkeys();
        Preferences = TPreferences();
    }

    bool read(const std::string& Text) {
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // read() opens it. Binary mode keeps "\r\n" as given.
        std::ofstream(Folder.file("Olvek.cfg"), std::ios::binary) << Text;
        return read();
    }
    // Reads whatever the folder holds, on a first start no file at all. It does not clear the
    // presets; a test that plays a new start calls ClearHotkeys() before it.
    bool read() {
        int Version = 0;
        return ReadConfiguration(Version);
    }
    std::string written() {
        WriteConfiguration();
        std::ifstream File(Folder.file("Olvek.cfg"), std::ios::binary);
        std::ostringstream Content;
        Content << File.rdbuf();
        return Content.str();
    }

    TTemporaryFolder Folder;
};

TEST_F(THotkeyConfiguration, AFirstStartHasTheFourVocationsWithKnightActiveAndWritesThemInNameOrder) {
    ASSERT_TRUE(read());
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Druid", "Knight", "Paladin", "Sorcerer"}));
    EXPECT_EQ(GetActiveHotkeyPreset(), "Knight");
    EXPECT_EQ(GetHotkey("Sorcerer", 4).Text, "wave minor flame");
    EXPECT_TRUE(GetHotkey("Sorcerer", 4).AutoSend);
    EXPECT_TRUE(GetHotkey("Knight", 3).isEmpty());

    const std::string Text = written();
    // After preset name, key number and text come object type, object data and use mode. A line
    // feed at the end of the text, as in Knight's line below, stands for AutoSend.
    const std::size_t Druid = Text.find("HotkeyPreset = (\"Druid\",0,\"\",7876,0,2)\r\n");
    const std::size_t Knight = Text.find("HotkeyPreset = (\"Knight\",2,\"mend minor guard\\n\",0,0,0)\r\n");
    const std::size_t Active = Text.find("HotkeyActivePreset = \"Knight\"\r\nAutoSwitchPreset = no\r\n");
    ASSERT_NE(Druid, std::string::npos) << Text;
    ASSERT_NE(Knight, std::string::npos) << Text;
    ASSERT_NE(Active, std::string::npos) << Text;
    EXPECT_LT(Druid, Knight);
    EXPECT_LT(Knight, Active);
    // Empty hotkeys write no line.
    EXPECT_EQ(Text.find("HotkeyPreset = (\"Knight\",3,"), std::string::npos);

    // A second start reads the presets back; the defaults do not come again.
    RemoveHotkeyPreset("Paladin");
    // Called only to save the file. With the memory cleared next, the names found afterwards can
    // come from nowhere else.
    written();
    ClearHotkeys();
    ASSERT_TRUE(read());
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Druid", "Knight", "Sorcerer"}));
    EXPECT_EQ(GetHotkey("Druid", 1).ObjectType, 268);
    EXPECT_EQ(GetHotkey("Druid", 1).UseMode, HOTKEY_USE_ON_YOURSELF);
}

TEST_F(THotkeyConfiguration, TextsAreCutBlankedAndKeepTheirSendFlag) {
    const std::string Long(300, 'a');
    const std::string Full(255, 'b');
    // Key 0 is cut from 300 to 255 characters. In key 1 the inner line feed becomes a blank and
    // the last one sets the flag, giving "one two". Key 2 shows that the flag's line feed does not
    // count towards the 255.
    ASSERT_TRUE(read("HotkeyPreset = (\"A\",0,\"" + Long + "\")\r\n" +
                     "HotkeyPreset = (\"A\",1,\"one\\ntwo\\n\",3160,1,3)\r\n" +
                     "HotkeyPreset = (\"A\",2,\"" + Full + "\\n\")\r\n" +
                     "HotkeyPreset = (\"A\",3,\"\\n\",7876,0,2)\r\n" +
                     "Hotkey = (3,\"x\")\r\n" + "HotkeyActivePreset = \"Gone\"\r\n"));
    EXPECT_EQ(GetHotkey("A", 0).Text, std::string(255, 'a'));
    EXPECT_FALSE(GetHotkey("A", 0).AutoSend);
    const THotkey& Inner = GetHotkey("A", 1);
    EXPECT_EQ(Inner.Text, "one two");
    EXPECT_TRUE(Inner.AutoSend);
    EXPECT_EQ(Inner.ObjectType, 3160);
    EXPECT_EQ(Inner.ObjectData, 1);
    EXPECT_EQ(Inner.UseMode, 3);
    // A full-length text sent at once keeps its flag through a read.
    EXPECT_EQ(GetHotkey("A", 2).Text, Full);
    EXPECT_TRUE(GetHotkey("A", 2).AutoSend);
    EXPECT_EQ(GetHotkey("A", 3).Text, "");
    EXPECT_TRUE(GetHotkey("A", 3).AutoSend);
    // The older form belongs to "Default" and has no object.
    EXPECT_EQ(GetHotkey("Default", 3).Text, "x");
    EXPECT_EQ(GetHotkey("Default", 3).ObjectType, 0);
    // The active name is taken as read; while no preset has it, "Default" answers.
    EXPECT_EQ(GetActiveHotkeyPreset(), "Default");

    // Written and read again, everything stays, the full-length text with its flag.
    const std::string First = written();
    EXPECT_NE(First.find("HotkeyPreset = (\"A\",3,\"\\n\",7876,0,2)\r\n"), std::string::npos) << First;
    // The older form is read but not written back; "HotkeyPreset = " does not match this search.
    EXPECT_EQ(First.find("Hotkey = "), std::string::npos);
    ClearHotkeys();
    ASSERT_TRUE(read());
    EXPECT_TRUE(GetHotkey("A", 2).AutoSend);
    EXPECT_EQ(written(), First);
}

TEST_F(THotkeyConfiguration, BrokenLinesFailTheRead) {
    // Two key numbers out of range, a stray semicolon, and five values where the reads above take
    // three or six.
    for (const char* Line : {"HotkeyPreset = (\"A\",36,\"x\")\r\n", "HotkeyPreset = (\"A\",-1,\"x\")\r\n",
                             "Hotkey = (1,\"x\";)\r\n", "HotkeyPreset = (\"A\",1,\"x\",1,2)\r\n"}) {
        SCOPED_TRACE(Line);
        EXPECT_FALSE(read(std::string("HotkeyActivePreset = \"A\"\r\n") + Line));
        EXPECT_EQ(GetActiveHotkeyPreset(), "Default");
    }
}

TEST(Hotkeys, PresetsSwitchOnlyToExistingOtherNamesAndReportWhenAsked) {
    ClearHotkeys();
    EXPECT_EQ(GetHotkeyPresetNames(), std::vector<std::string>{"Default"});
    CreateDefaultHotkeyPreset("Paladin");
    CreateDefaultHotkeyPreset("Guard");
    EXPECT_TRUE(GetHotkey("Guard", 0).isEmpty());
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Default", "Guard", "Paladin"}));

    // Resets the message, so that zero ticks afterwards mean nothing was reported.
    SetStatusMessage(nullptr);
    SwitchHotkeyPreset("Knight", true);  // no such preset
    EXPECT_EQ(GetActiveHotkeyPreset(), "Default");
    EXPECT_EQ(GetStatusMessageTicks(), 0);
    SwitchHotkeyPreset("Paladin", true);
    EXPECT_EQ(GetActiveHotkeyPreset(), "Paladin");
    EXPECT_STREQ(GetStatusMessage(), "Switched to hotkey preset 'Paladin'.");
    SetStatusMessage(nullptr);
    SwitchHotkeyPreset("Paladin", true);  // already active
    EXPECT_EQ(GetStatusMessageTicks(), 0);

    // Removing the active preset leaves the name; "Default" answers and is listed though it has no preset.
    RemoveHotkeyPreset("Paladin");
    EXPECT_EQ(GetActiveHotkeyPreset(), "Default");
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Default", "Guard"}));
    const THotkeyPresetMap Copy = CopyHotkeyPresets();
    EXPECT_EQ(Copy.size(), 2u);
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Default", "Guard"}));

    EXPECT_FAILS_WITH(GetHotkey("Guard", 36), "In(Number, 0, HOTKEYS - 1)");
    EXPECT_FAILS_WITH(GetHotkeyUseTime(-1), "In(Number, 0, HOTKEYS - 1)");
    // The constructor refuses 256 characters, where reading a file cuts the text.
    EXPECT_FAILS_WITH(THotkey(std::string(256, 'x').c_str(), false, 0, 0), "strlen(Text_) < HOTKEY_LENGTH");
    EXPECT_FAILS_WITH(GetHotkey("Guard", 0).set(nullptr, false, 0, 0, 0), "Text_ != NULL");
    ClearHotkeys();
}
}  // namespace
