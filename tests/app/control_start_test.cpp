// The control layer's start and stop over the forged data files in private folders: the configuration file read
// at the start (an unreadable one told in a box) and written at the stop, a start without the object types, and
// data files the start refuses.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/control.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/paths.h"
#include "foundation/program_error.h"
#include "tests/support/startup/shell_driver.h"
#include "world/object_types.h"

namespace {
constexpr const char* PLAIN_TEXT =
    "Olvek could not load the configuration file.\n\nAll settings in the options menu such as your\nhotkeys have been "
    "reset.";
constexpr const char* NEWER_TEXT =
    "Olvek could not load the configuration file as it\nbelongs to a Olvek client newer than this one.\n\nAll "
    "settings in the options menu such as your\nhotkeys have been reset.";

class ControlStart : public ::testing::Test {
protected:
    void SetUp() override {
        TShellDriver::linkDataFiles(Folders);
        InitPaths("");
        Preferences = TPreferences();
        GetControlMessageQueue().clear();
    }
    void TearDown() override {
        ExitControl();
        Preferences = TPreferences();
        GetControlMessageQueue().clear();
    }

    static std::string configurationPath() { return GetFilePath(FILE_CONFIGURATION, false); }
    static void writeConfiguration(const std::string& Text) {
        std::ofstream(configurationPath(), std::ios::binary) << Text;
    }
    static std::string readConfiguration() {
        std::ifstream File(configurationPath(), std::ios::binary);
        std::ostringstream Content;
        Content << File.rdbuf();
        return Content.str();
    }

    TPrivateFolders Folders;
};
}  // namespace

TEST_F(ControlStart, AnUnreadableConfigurationIsToldInABoxAndTheDefaultsHold) {
    struct {
        const char* File;
        const char* Text;  // null: no box
    } Cases[] = {
        {"LightEffects = 1\r\n", PLAIN_TEXT},
        {"Version = 1098\r\nLightEffects = 1\r\n", PLAIN_TEXT},
        {"Version = 1099\r\nLightEffects = 1\r\n", NEWER_TEXT},
        {"Version = 1098\r\nLightEffects = no\r\n", nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        writeConfiguration(Case.File);
        InitControl(false);
        if (Case.Text == nullptr) {
            EXPECT_EQ(GetControlMessageQueue().size(), 0);
            EXPECT_FALSE(Preferences.LightEffects);
        } else {
            ASSERT_EQ(GetControlMessageQueue().size(), 1);
            const CMessageQueue::TMessageData& Box = PeekControlMessage();
            EXPECT_EQ(Box.Type, MESSAGE_BOX);
            EXPECT_STREQ(Box.Data1.pointer<const char>(), "Loading configuration failed");
            EXPECT_STREQ(Box.Data2.pointer<const char>(), Case.Text);
            EXPECT_TRUE(Preferences.LightEffects);
        }
        ExitControl();
        GetControlMessageQueue().clear();
        // The stop wrote a readable file of this version; the unreadable one was kept aside.
        EXPECT_EQ(readConfiguration().find("Version = 1098\r\n"), readConfiguration().find("Version"));
        int Version = 0;
        EXPECT_TRUE(ReadConfiguration(Version));
        EXPECT_EQ(std::filesystem::exists(configurationPath() + ".bad"), Case.Text != nullptr);
        std::filesystem::remove(configurationPath() + ".bad");
        Preferences = TPreferences();
    }
}

TEST_F(ControlStart, StartsWithoutTheObjectTypesAndTakesTheGameMasterFlag) {
    std::filesystem::remove(Folders.file("program/Olvek.dat"));
    InitControl(true);
    EXPECT_TRUE(Preferences.GameMaster);
    EXPECT_TRUE(Preferences.ConfigurationRead);
    ExitControl();
    ExitControl();  // a second stop does nothing
    EXPECT_NE(readConfiguration().find("Version = 1098"), std::string::npos);
}

// A data file the program cannot draw from in full stops the start with the box that asks for a re-install, as an
// unreadable one does: a sprite file short of a sprite the object types name (which would otherwise stop the
// program at the first drawing of that sprite) and a picture file without the pictures the fonts are cut from.
TEST_F(ControlStart, ADataFileShortOfWhatIsDrawnAsksForAReinstall) {
    std::ifstream Demo(std::string(OLVEK_DATA_DIR) + "/Olvek.spr", std::ios::binary);
    std::string ShortSprites((std::istreambuf_iterator<char>(Demo)), {});
    LoadObjectTypes((std::string(OLVEK_DATA_DIR) + "/Olvek.dat").c_str());
    const std::uint32_t Count = GetHighestSpriteID() - 1;
    FreeObjectTypes();
    for (int Byte = 0; Byte < 4; ++Byte) ShortSprites[4 + Byte] = char(Count >> 8 * Byte & 0xFF);
    // One picture of one empty tile.
    const std::string OnePicture("\x34\x12\0\0\x01\0\x01\x01\x0a\x14\x1e\x0f\0\0\0\0\0", 17);
    struct {
        unsigned File;
        std::string Content;
        int Code;
    } Cases[] = {
        {FILE_SPRITES, ShortSprites, FATAL_SPR_FILE_BROKEN},
        {FILE_PICTURES, OnePicture, FATAL_PIC_FILE_BROKEN},
    };
    for (const auto& Case : Cases) {
        const std::string Path = GetFilePath(Case.File, false);
        SCOPED_TRACE(Path);
        const std::filesystem::path Forged = std::filesystem::read_symlink(Path);
        std::filesystem::remove(Path);
        std::ofstream(Path, std::ios::binary) << Case.Content;
        EXPECT_EQ(FatalCode([] { InitControl(false); }), Case.Code);
        EXPECT_EQ(GetProgramErrorText(Case.Code), "Cannot open file '" + Path + "'.");
        EXPECT_STREQ(GetProgramErrorHint(Case.Code), "Please re-install the program.");
        std::filesystem::remove(Path);
        std::filesystem::create_symlink(Forged, Path);
    }
    // The forged files start.
    InitControl(false);
}
