// A data-file update from the login server, taken through the game step's chain with nothing of the test's own:
// wait for the login server to close, install, load, and log in again with the new file's signature.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/game_step.h"
#include "appstate/message_queue.h"
#include "tests/support/app/startup/shell_driver.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "net/account.h"
#include "net/host_data.h"
#include "net/player_socket.h"
#include "tests/net/session_fixture.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"
#include "world/object_types.h"

namespace {
std::string Content(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

std::string SignatureText(std::uint32_t Signature) {
    char Text[16];
    FormatBounded(Text, sizeof(Text), "signatures %08x", Signature);
    return Text;
}
}  // namespace

TEST(TDataUpdate, AnUpdateIsInstalledAndLoadedAndTheLoginRepeatedWithTheNewSignature) {
    TPrivateFolders Folder;
    InstallLayerHooks();
    // No dialog opens: this loop neither draws nor loads fonts, and a wait dialog would hold the queue until drawn.
    const TDialogHooks Dialogs = DialogHooks();
    DialogHooks().CreateDialog = nullptr;
    const std::string Forged = std::string(OLVEK_BUILD_DIR) + "/data/Olvek.dat";
    std::filesystem::create_directories(Folder.file("user"));
    InitPaths(Folder.file("user"));
    std::ofstream(GetFilePath(FILE_OBJECT_TYPES, false)) << "the outdated object types";
    ObjectTypeFileSignature = 0;
    GetControlMessageQueue().clear();
    SetConnectionState(OFFLINE);
    TAccountManager& Account = TAccountManager::getInstance();
    Account.clearCharacters();
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");

    TTestServer Server({"--send-file", "1:" + Forged, "--block-size", "700"});
    StartLoginAt(Server.loginPort());
    bool LoggedInAgain = false;
    for (int Pass = 0; Pass < 5000 && !LoggedInAgain; ++Pass) {
        PollNetwork();
        ProcessControlMessages();
        LoggedInAgain = ObjectTypeFileSignature != 0 &&
                        Server.log().find(SignatureText(ObjectTypeFileSignature)) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(LoggedInAgain) << Server.log();
    EXPECT_EQ(Content(GetFilePath(FILE_OBJECT_TYPES, false)), Content(Forged));

    ExitNetwork();
    SetLoginEndpointsForTests({});
    GetControlMessageQueue().clear();
    SetConnectionState(OFFLINE);
    Account.setPassword("");
    DialogHooks() = Dialogs;
}
