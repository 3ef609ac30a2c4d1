// The F-key hotkeys in the whole client against the test server, with the configuration file the client finds at
// its start.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "chat/hotkeys.h"
#include "chat/status_line.h"
#include "tests/support/app/demo_session.h"

class THotkeySession : public TDemoSession {
protected:
    void SetUp() override {
        std::filesystem::remove_all(UserFolder);
        std::filesystem::create_directories(UserFolder);
    }
    // The client writes its configuration when it ends, so the folder goes after it.
    void TearDown() override {
        TDemoSession::TearDown();
        std::filesystem::remove_all(UserFolder);
    }
    // Beside the driver's private folders, which take this test's own scratch folder whole.
    const std::string UserFolder =
        std::string(OLVEK_BUILD_DIR) + "/test-scratch/hotkey-session-user." + std::to_string(getpid());
};

// A configuration written with other data files keeps a hotkey whose object these lack: F1 leaves the client
// running, sends nothing and says why; the next hotkey still works.
TEST_F(THotkeySession, AHotkeyOfAnUnknownObjectLeavesTheClientRunningAndSaysWhy) {
    std::ofstream(UserFolder + "/Olvek.cfg", std::ios::binary)
        << "HotkeyPreset = (\"Knight\",0,\"\",999999,0,1)\r\n"
           "HotkeyPreset = (\"Knight\",1,\"light\\n\",0,0,0)\r\n"
           "HotkeyActivePreset = \"Knight\"\r\n";
    startServerAndClient({}, "path " + UserFolder);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(GetHotkey(GetActiveHotkeyPreset(), 0).ObjectType, 999999);
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    SetStatusMessage(nullptr);
    Driver->pressKey(SDL_SCANCODE_F1);
    ASSERT_TRUE(Driver->waitUntil(
        [] { return GetStatusMessage() == std::string("The object of this hotkey is unknown."); }, PASS_LIMIT));
    shoot("hotkey_of_unknown_object");
    Driver->pressKey(SDL_SCANCODE_F2);
    EXPECT_TRUE(Driver->waitUntil(
        [this] { return Server->log().find("CTALK mode=1 text=\"light\"") != std::string::npos; }, PASS_LIMIT));
    EXPECT_EQ(Server->log().find("CUSEOBJECT"), std::string::npos);
    EXPECT_EQ(Server->log().find("CUSEONCREATURE"), std::string::npos);
}
