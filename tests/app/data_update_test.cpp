// A data-file update from the login server, taken through the game step's chain with nothing of the test's own:
// wait for the login server to close, install, load, and log in again with the new file's signature.
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/game_step.h"
#include "appstate/message_queue.h"
#include "tests/support/startup/shell_driver.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "net/account.h"
#include "net/game_handlers.h"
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

struct TOpened {
    int Type;
    std::string Caption, Text;
};
std::vector<TOpened> Opened;

// Notes what would open and opens nothing.
CGUIComponent* NoteOpened(TDialogRequest& Request) {
    const CMessageQueue::TMessageData& Message = *Request.Message;
    if (Message.Type == MESSAGE_BOX)
        Opened.push_back({Message.Type, Message.Data1.pointer<const char>(), Message.Data2.pointer<const char>()});
    else
        Opened.push_back({Message.Type, "", ""});
    return nullptr;
}

// A 64 KB file system over Folder, seen by this thread alone; false where the system lets the test mount nothing.
bool MountSmallFileSystem(const std::string& Folder) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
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
    // The update is the user's own copy; the program folder's file, which may be installed for every user, stays.
    EXPECT_EQ(Content(Folder.file("user/Olvek.dat")), Content(Forged));
    EXPECT_EQ(Content(Folder.file("program/Olvek.dat")), "the outdated object types");
    // The next start reads the user's copy.
    const std::uint32_t Updated = ObjectTypeFileSignature;
    FreeObjectTypes();
    ObjectTypeFileSignature = 0;
    InitPaths(Folder.file("user"));
    LoadObjectTypeFile();
    EXPECT_EQ(ObjectTypeFileSignature, Updated);
    FreeObjectTypes();

    ExitNetwork();
    SetLoginEndpointsForTests({});
    GetControlMessageQueue().clear();
    SetConnectionState(OFFLINE);
    Account.setPassword("");
    DialogHooks() = Dialogs;
}

// The cache folder, which only holds updates in progress, is made by the first update that needs it; where it cannot
// be made, that update is dropped with the folder and the reason, and the player is back at the login.
TEST(TDataUpdate, AnUpdateTheCacheFolderCannotTakeIsDroppedWithTheFolderAndTheReason) {
    TPrivateFolders Folder;
    InstallLayerHooks();
    const TDialogHooks Dialogs = DialogHooks();
    DialogHooks().CreateDialog = NoteOpened;
    const std::string Forged = std::string(OLVEK_BUILD_DIR) + "/data/Olvek.dat";
    std::ofstream(Folder.file("blocker")) << "a file where the cache folder should be";
    setenv("XDG_CACHE_HOME", Folder.file("blocker").c_str(), 1);
    InitPaths("");
    std::ofstream(GetFilePath(FILE_OBJECT_TYPES, false)) << "the outdated object types";
    Opened.clear();
    GetControlMessageQueue().clear();
    SetConnectionState(OFFLINE);
    TAccountManager& Account = TAccountManager::getInstance();
    Account.clearCharacters();
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");

    TTestServer Server({"--send-file", "1:" + Forged, "--block-size", "700"});
    StartLoginAt(Server.loginPort());
    const auto Box = [] {
        return std::find_if(Opened.begin(), Opened.end(),
                            [](const TOpened& Entry) { return Entry.Type == MESSAGE_BOX; });
    };
    for (int Pass = 0; Pass < 5000 && Box() == Opened.end(); ++Pass) {
        PollNetwork();
        ProcessControlMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ProcessControlMessages();
    ASSERT_NE(Box(), Opened.end()) << Server.log();
    EXPECT_EQ(Box()->Caption, "Update not saved");
    EXPECT_EQ(Box()->Text, "The update of Olvek.dat could not be saved in the cache folder\n'" +
                               Folder.file("blocker/Olvek") + "':\n'" + Folder.file("blocker") +
                               "' cannot be made: something other than a folder stands there (Not a "
                               "directory).\n\nPlease put a folder in its place,\n"
                               "then log in again: the update is sent once more.");
    ASSERT_NE(Box() + 1, Opened.end());
    EXPECT_EQ((Box() + 1)->Type, ENTER_GAME);
    EXPECT_EQ(GetConnectionState(), OFFLINE);
    EXPECT_FALSE(std::filesystem::exists(Folder.file("data/Olvek/Olvek.dat")));
    EXPECT_EQ(Content(GetFilePath(FILE_OBJECT_TYPES, false)), "the outdated object types");

    ExitNetwork();
    SetLoginEndpointsForTests({});
    GetControlMessageQueue().clear();
    SetConnectionState(OFFLINE);
    Account.setPassword("");
    DialogHooks() = Dialogs;
}

// An update the user folder cannot take is dropped with its temporary file, and the player is back at the login
// with the folder and the reason; nothing claims a patcher, and nothing ends. Root writes into any folder whatever
// its permissions: a file size limit stands in for a full disk where the test cannot mount a small one, and a folder
// in the replacement's place for a folder that cannot be written.
TEST(TDataUpdate, AnUpdateTheUserFolderCannotTakeIsDroppedAndTheLoginOpensWithTheReason) {
    enum EHindrance { SMALL_FILE_SYSTEM, SIZE_LIMIT, FOLDER_IN_THE_WAY };
    struct {
        EHindrance Hindrance;
        const char* Reason;
        const char* Advice;
    } Cases[] = {
        {SMALL_FILE_SYSTEM, "No space left on device", "Please make room on its disk"},
        {SIZE_LIMIT, "File too large",
         "Please raise the limit on the size of files (ulimit -f) that Olvek is started with"},
        {FOLDER_IN_THE_WAY, "Is a directory", "Please remove the folder that stands in the update's place"},
    };
    const std::string Forged = std::string(OLVEK_BUILD_DIR) + "/data/Olvek.dat";
    const TDialogHooks Dialogs = DialogHooks();
    DialogHooks().CreateDialog = NoteOpened;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Reason);
        TPrivateFolders Folder;
        const std::string User = Folder.file("data/Olvek"), Copy = User + "/Olvek.dat";
        // Mounted before the start, which takes the user folder as it then is.
        std::filesystem::create_directories(User);
        if (Case.Hindrance == SMALL_FILE_SYSTEM && !MountSmallFileSystem(User)) {
            std::printf("skipped the small file system: this system lets the test mount nothing\n");
            continue;
        }
        InitPaths("");
        std::ofstream(GetFilePath(FILE_OBJECT_TYPES, false)) << "the outdated object types";
        std::string Unused;
        ASSERT_TRUE(MakeTemporaryFolder(Unused)) << Unused;  // as the update's transfer made it
        const std::string Temporary = GetFilePath(FILE_OBJECT_TYPES, true);
        std::filesystem::copy_file(Forged, Temporary);
        if (Case.Hindrance == FOLDER_IN_THE_WAY) std::filesystem::create_directories(Copy + ".tmp/inside");
        Opened.clear();
        GetControlMessageQueue().clear();
        SetConnectionState(OFFLINE);
        PostControlMessage(INSTALL_OBJECT_TYPE_FILE, 0, 0);
        PostControlMessage(LOAD_OBJECT_TYPES, 0, 0);
        PostControlMessage(RELOGIN, 0, 0);
        // The program's start keeps the file size limit from ending it: the write fails with the reason instead.
        const std::string Outcome = InProgramChildUnderFileSizeLimit(Case.Hindrance == SIZE_LIMIT ? 64 * 1024 : 0, [&] {
            ProcessControlMessages();
            ASSERT_EQ(Opened.size(), 2u);
            EXPECT_EQ(Opened[0].Type, MESSAGE_BOX);
            EXPECT_EQ(Opened[0].Caption, "Update not saved");
            EXPECT_EQ(Opened[0].Text, "The update of Olvek.dat could not be saved in your user folder\n'" + User +
                                          "':\n" + Case.Reason + ".\n\n" + Case.Advice +
                                          ",\nthen log in again: the update is sent once more.");
            EXPECT_EQ(Opened[1].Type, ENTER_GAME);
            EXPECT_EQ(GetConnectionState(), OFFLINE);
            EXPECT_EQ(GetControlMessageQueue().size(), 0);
        });
        EXPECT_EQ(Outcome, "passed");
        const bool FolderStays = std::filesystem::exists(Copy + ".tmp"), CopyMade = std::filesystem::exists(Copy);
        if (Case.Hindrance == SMALL_FILE_SYSTEM) umount2(User.c_str(), MNT_DETACH);

        EXPECT_FALSE(std::filesystem::exists(Temporary));
        EXPECT_EQ(FolderStays, Case.Hindrance == FOLDER_IN_THE_WAY);
        EXPECT_FALSE(CopyMade);
        EXPECT_EQ(Content(GetFilePath(FILE_OBJECT_TYPES, false)), "the outdated object types");
    }
    GetControlMessageQueue().clear();
    DialogHooks() = Dialogs;
}

// Types of an update may name sprites the sprite file in use lacks while that file's own update may still come: the
// world is then entered only after the sprite file is loaded again, and that load refuses one still short of them,
// with the box that asks for a re-install, rather than the first drawing of such a sprite failing.
TEST(TDataUpdate, TypesNamingSpritesTheFileInUseLacksHaveItLoadedAgainBeforeTheWorld) {
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    InitPaths("");
    const std::string Sprites = GetFilePath(FILE_SPRITES, false);
    const std::string Whole = Content(Sprites);
    LoadObjectTypes(GetFilePath(FILE_OBJECT_TYPES, false));
    const std::uint32_t Count = GetHighestSpriteID() - 1;
    std::string Short = Whole;
    for (int Byte = 0; Byte < 4; ++Byte) Short[4 + Byte] = char(Count >> 8 * Byte & 0xFF);
    for (const bool IsShort : {true, false}) {
        SCOPED_TRACE(IsShort);
        std::filesystem::remove(Sprites);
        std::ofstream(Sprites, std::ios::binary) << (IsShort ? Short : Whole);
        // Loaded as the start loads it without the types, and then already loaded for the game.
        FreeObjectTypes();
        LoadSprites();
        SpritesLoadedForGame = true;
        GetControlMessageQueue().clear();
        PostControlMessage(LOAD_OBJECT_TYPES, 0, 0);
        ProcessControlMessages();
        EXPECT_TRUE(ObjectTypesLoadedForGame);
        EXPECT_EQ(SpritesLoadedForGame, !IsShort);
        EXPECT_EQ(FatalCode([] { LoadSprites(); }), IsShort ? FATAL_SPR_FILE_BROKEN : 0);
    }
    FreeSpriteFile();
    FreeObjectTypes();
    GetControlMessageQueue().clear();
}
