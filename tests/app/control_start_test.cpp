// The control layer's start and stop over the forged data files in private folders: the configuration file read
// at the start (an unreadable one told in a box) and written at the stop, and a start without the object types.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/control.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/paths.h"
#include "tests/support/app/startup/shell_driver.h"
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
