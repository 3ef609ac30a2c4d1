#include "net/data_transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "appstate/message_queue.h"
#include "foundation/patch_data.h"
#include "foundation/paths.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/packet_dispatch.h"
#include "tests/net/reported_errors.h"
#include "tests/net/session_fixture.h"
#include "tests/support/loopback.h"
#include "tests/support/support.h"
#include "world/object_types.h"

namespace {
using TBytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

constexpr std::uint8_t TRANSFER_KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int OBJECT_TYPES = 1;
constexpr int SPRITES = 2;
constexpr int PICTURES = 3;

TBytes Announce(int Type, int FileNumber, std::uint32_t Size) {
    return {static_cast<std::uint8_t>(Type),       static_cast<std::uint8_t>(FileNumber),
            static_cast<std::uint8_t>(Size),       static_cast<std::uint8_t>(Size >> 8),
            static_cast<std::uint8_t>(Size >> 16), static_cast<std::uint8_t>(Size >> 24)};
}

TBytes Block(const TBytes& Content) {
    TBytes Message = {LOGINSERVER_PATCH_DATA, static_cast<std::uint8_t>(Content.size()),
                      static_cast<std::uint8_t>(Content.size() >> 8)};
    for (std::uint8_t Byte : Content) Message.push_back(Byte);
    return Message;
}

// A sprite file without sprites, padded to Size bytes.
TBytes SpriteFile(int Size) {
    TBytes Content(static_cast<std::size_t>(Size), 0x5A);
    std::memset(Content.data(), 0, 8);
    return Content;
}

void PutQuad(TBytes& Bytes, std::uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8) Bytes.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

// Nine pictures, the fonts' ones (4, 6, 7 and 9) as large as their glyphs need unless WithFonts is false, every
// tile empty but the first of picture 4, whose one run is 1025 pixels long when BrokenFontTile is set.
TBytes PictureFile(bool WithFonts, bool BrokenFontTile) {
    const std::pair<int, int> Sizes[9] = {{1, 1}, {1, 1}, {1, 1}, {8, 4}, {1, 1}, {16, 4}, {8, 2}, {1, 1}, {8, 4}};
    int Offsets = 0;
    for (auto [TilesX, TilesY] : Sizes) Offsets += WithFonts ? TilesX * TilesY : 1;
    const std::uint32_t EmptyTile = 6 + 9 * 5 + 4 * Offsets;
    const std::uint32_t FontTile = EmptyTile + 2;
    TBytes File = {0x34, 0x12, 0, 0, 9, 0};
    for (int Picture = 1; Picture <= 9; ++Picture) {
        const auto [TilesX, TilesY] = WithFonts ? Sizes[Picture - 1] : std::pair{1, 1};
        File.insert(File.end(), {static_cast<std::uint8_t>(TilesX), static_cast<std::uint8_t>(TilesY), 10, 20, 30});
        for (int Tile = 0; Tile < TilesX * TilesY; ++Tile)
            PutQuad(File, Picture == 4 && Tile == 0 ? FontTile : EmptyTile);
    }
    File.insert(File.end(), {0, 0});  // the empty tile: no runs
    const int RunLength = BrokenFontTile ? 1025 : 1;
    File.insert(File.end(),
                {7, 0, 0, 0, static_cast<std::uint8_t>(RunLength), static_cast<std::uint8_t>(RunLength >> 8)});
    File.insert(File.end(), {255, 0, 0});
    return File;
}

std::string TakeBoxText() {
    std::string Text;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        auto Message = Queue.pop();
        if (Message.Type == MESSAGE_BOX) Text = Message.Data2.pointer<const char>();
        Message.freeData();
    }
    return Text;
}

// Program, user and temporary folders of their own, no object types in use (a received sprite file need hold none
// of theirs), and a login connection that has received its first message; messages are handed to the dispatcher
// as the socket would.
class TTransfer : public ::testing::Test {
protected:
    TTransfer() {
        InitPaths("");
        FreeObjectTypes();
        SetSymmetricKey(TRANSFER_KEY);
        ResetReceiveBuffer();
        TakeQueuedTypes();
        ForgetReportedErrors();
        SetConnectionState(ADMIN_RECEIVED);
    }
    ~TTransfer() override {
        AbortFileTransfer();
        TakeQueuedTypes();
        SetConnectionState(OFFLINE);
        ObjectTypeFileSignature = 0;
    }

    static void Receive(const TBytes& Payload) {
        const TBytes Frame = BuildServerFrame(Payload, TRANSFER_KEY);
        std::memcpy(ReceiveBufferEnd(), Frame.data(), Frame.size());
        AddReceivedBytes(static_cast<int>(Frame.size()));
        EventPacketReceived();
    }
    static void Write(const std::string& Path, const std::string& Content) {
        std::ofstream(Path, std::ios::binary) << Content;
    }

    TPrivateFolders Folder;
};
}  // namespace

TEST_F(TTransfer, BlocksFillTheFileAndQueueItsInstallation) {
    const TBytes Content = SpriteFile(2500);
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, 2500));
    EXPECT_EQ(PatchProgress, 0);
    const int Progress[] = {40, 80};
    for (int Index = 0; Index < 2; ++Index) {
        Receive(Block(TBytes(Content.begin() + 1000 * Index, Content.begin() + 1000 * (Index + 1))));
        EXPECT_EQ(PatchProgress, Progress[Index]);
    }
    Receive(Block(TBytes(Content.begin() + 2000, Content.end())));

    EXPECT_EQ(PatchProgress, PATCH_PROGRESS_NONE);
    EXPECT_EQ(PatchData, nullptr);
    EXPECT_EQ(TakeQueuedTypes(),
              (std::vector<int>{WAIT_FOR_OFFLINE, INSTALL_SPRITE_FILE, UPDATING, LOAD_SPRITES, RELOGIN}));
    std::ifstream Written(GetFilePath(FILE_SPRITES, true), std::ios::binary);
    EXPECT_EQ(TBytes(std::istreambuf_iterator<char>(Written), {}), Content);
}

TEST_F(TTransfer, AnEmptyFileIsCompleteWithItsFirstBlock) {
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, 0));
    Receive(Block({}));
    EXPECT_EQ(PatchData, nullptr);
    EXPECT_EQ(PatchProgress, PATCH_PROGRESS_NONE);
    // No sprite file is empty: it is refused rather than installed.
    EXPECT_THAT(TakeBoxText(), HasSubstr("The received file was refused: this client cannot read it.\n"));
    EXPECT_FALSE(std::filesystem::exists(GetFilePath(FILE_SPRITES, true)));
}

TEST_F(TTransfer, RefusedAnnouncementsAllocateNothing) {
    struct {
        int Type, FileNumber;
        std::uint32_t Size;
        const char* Error;  // null: refused with a message to the player
    } Cases[] = {
        {LOGINSERVER_NEW_PATCH, 4, 10, "no patch for patch.exe"},
        {LOGINSERVER_NEW_FILE, 5, 10, "no showerror file under Windows"},
        {LOGINSERVER_NEW_PATCH, 9, 10, "unknown patch file number (FileNumber = 9)"},
        {LOGINSERVER_NEW_FILE, OBJECT_TYPES, MAXIMUM_TRANSFER_SIZE + 1u, "file transfer too large"},
        {LOGINSERVER_NEW_FILE, 0, 10, nullptr},
        {LOGINSERVER_NEW_PATCH, 0, 10, nullptr},
        {LOGINSERVER_NEW_FILE, 4, 10, nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Type) + " " + std::to_string(Case.FileNumber));
        SetConnectionState(ADMIN_RECEIVED);
        ResetReceiveBuffer();
        if (Case.Error != nullptr) {
            EXPECT_FAILS_WITH(Receive(Announce(Case.Type, Case.FileNumber, Case.Size)), Case.Error);
        } else {
            Receive(Announce(Case.Type, Case.FileNumber, Case.Size));
            EXPECT_THAT(TakeBoxText(), HasSubstr("program updates cannot be installed on this system"));
            EXPECT_EQ(GetConnectionState(), OFFLINE);
        }
        EXPECT_EQ(PatchData, nullptr);
        TakeQueuedTypes();
    }
}

TEST_F(TTransfer, FaultyTransfersAreDropped) {
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, 5));
    EXPECT_FAILS_WITH(Receive(Block(TBytes(10, 1))),
                      "(BlockSize = 10), reason:\nPatchDataCount+BlockSize<=PatchDataSize");
    EXPECT_EQ(PatchDataCount, 0);
    // The connection ends over the error; the transfer goes with it, so the next one can start.
    EXPECT_EQ(PatchData, nullptr);

    SetConnectionState(ADMIN_RECEIVED);
    ResetReceiveBuffer();
    EXPECT_FAILS_WITH(Receive(Block(TBytes(1, 1))), "PatchData!=NULL");

    ResetReceiveBuffer();
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, 100));
    Receive(Block(TBytes(40, 1)));
    EXPECT_FAILS_WITH(Receive(Announce(LOGINSERVER_NEW_FILE, OBJECT_TYPES, 10)),
                      "(OldPatchFileNumber = 2) (OldPatchDataSize-OldPatchDataCount = 60), reason:\nPatchData==NULL");
}

TEST_F(TTransfer, UnusableResultsAreNotInstalled) {
    struct {
        const char* Name;
        int Type;
        std::uint32_t LoadedSignature;
        std::string Content;
        const char* Text;
        const char* File;
        bool FolderInTheWay = false;  // where the temporary file is written
    } Cases[] = {
        // A delta for a file that no longer starts with the signature the program loaded.
        {"signature", 30, 0x12345678, std::string("\x3F\x04\x00\x00\x00", 5), "Cannot create temporary file:\n",
         "Olvek_dat.bak"},
        // A whole object-type file that does not load: refused, naming the file it was for.
        {"broken", 31, 0, "not an object-type file", "The received file was refused: this client cannot read it.\n",
         "Olvek.dat"},
        // A file the cache folder cannot take is an update not saved, with the system's reason and what to do.
        {"unwritable", 31, 0, "any content", "The update of Olvek.dat could not be saved in the cache folder\n",
         "Olvek_dat.bak could not be written: Is a directory.\n\nPlease remove the folder that stands in the update's "
         "place,\nthen log in again: the update is sent once more.",
         true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string InTheWay = GetFilePath(FILE_OBJECT_TYPES, true) + std::string(".tmp");
        if (Case.FolderInTheWay) std::filesystem::create_directories(InTheWay + "/inside");
        SetConnectionState(ADMIN_RECEIVED);
        ResetReceiveBuffer();
        Write(GetFilePath(FILE_OBJECT_TYPES, false), "ABCDEFGH");
        ObjectTypeFileSignature = Case.LoadedSignature;
        PostControlMessage(RELOGIN, 0, 0);
        Receive(Announce(Case.Type, OBJECT_TYPES, static_cast<std::uint32_t>(Case.Content.size())));
        Receive(Block(TBytes(Case.Content.begin(), Case.Content.end())));

        const auto Box = TakeBoxText();
        EXPECT_THAT(Box, ::testing::StartsWith(Case.Text));
        EXPECT_THAT(Box, ::testing::EndsWith(Case.FolderInTheWay ? Case.File : std::string("/") + Case.File));
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        EXPECT_FALSE(std::filesystem::exists(GetFilePath(FILE_OBJECT_TYPES, true)));
        ObjectTypeFileSignature = 0;
        std::filesystem::remove_all(InTheWay);
    }
}

TEST_F(TTransfer, ASpriteFileBrokenInsideIsNotInstalled) {
    // Three sprites; the last one's single run passes the last pixel of its tile.
    TBytes Content = {0x01, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 25, 0, 0, 0, 1, 2, 3, 0, 0, 1, 2, 3, 7, 0};
    for (std::uint8_t Byte : {0xE8, 0x03, 0x19, 0x00}) Content.push_back(Byte);  // skip 1000, then 25 pixels
    for (int Pixel = 0; Pixel < 25; ++Pixel) Content.insert(Content.end(), {255, 0, 0});
    Content[28] = static_cast<std::uint8_t>(Content.size() - 30);
    PostControlMessage(RELOGIN, 0, 0);
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, static_cast<std::uint32_t>(Content.size())));
    Receive(Block(Content));
    EXPECT_THAT(TakeBoxText(), HasSubstr("The received file was refused: this client cannot read it.\n"));
    EXPECT_EQ(GetConnectionState(), OFFLINE);
    EXPECT_FALSE(std::filesystem::exists(GetFilePath(FILE_SPRITES, true)));
}

// Drawing takes its sprite numbers from the object types in use: a sprite file without sprites reads whole, yet
// in their place it would stop the program at the first drawing.
TEST_F(TTransfer, ASpriteFileShortOfTheTypesInUseIsNotInstalled) {
    LoadObjectTypes(OLVEK_DATA_DIR "/Olvek.dat");
    const TBytes Content = SpriteFile(2500);
    PostControlMessage(RELOGIN, 0, 0);
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, static_cast<std::uint32_t>(Content.size())));
    Receive(Block(Content));
    const std::string Box = TakeBoxText();
    EXPECT_THAT(Box, ::testing::StartsWith("The received file was refused: this client cannot read it.\n"));
    EXPECT_THAT(Box, ::testing::EndsWith("/Olvek.spr"));
    EXPECT_FALSE(std::filesystem::exists(GetFilePath(FILE_SPRITES, true)));
    FreeObjectTypes();
}

TEST_F(TTransfer, APictureFileIsInstalledOnlyWhenEveryTileDecodesAndTheFontsAreThere) {
    struct {
        const char* Name;
        TBytes Content;
        bool Installed;
    } Cases[] = {
        {"whole", PictureFile(true, false), true},
        {"a run of 1025 in a font tile", PictureFile(true, true), false},
        {"no font pictures", PictureFile(false, false), false},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SetConnectionState(ADMIN_RECEIVED);
        ResetReceiveBuffer();
        PostControlMessage(RELOGIN, 0, 0);
        Receive(Announce(LOGINSERVER_NEW_FILE, PICTURES, static_cast<std::uint32_t>(Case.Content.size())));
        Receive(Block(Case.Content));
        EXPECT_EQ(std::filesystem::exists(GetFilePath(FILE_PICTURES, true)), Case.Installed);
        if (Case.Installed) {
            const std::vector<int> Types = TakeQueuedTypes();
            EXPECT_EQ(std::count(Types.begin(), Types.end(), INSTALL_PICTURE_FILE), 1);
        } else {
            // The refusal is named, with the file it was for, not a temporary file that was never kept.
            const std::string Box = TakeBoxText();
            EXPECT_THAT(Box, ::testing::StartsWith("The received file was refused: this client cannot read it.\n"));
            EXPECT_THAT(Box, ::testing::EndsWith("/Olvek.pic"));
        }
        std::filesystem::remove(GetFilePath(FILE_PICTURES, true));
    }
}

TEST_F(TTransfer, CancelAndAbortDropTheTransfer) {
    EXPECT_FALSE(AbortFileTransfer());
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, 100));
    EXPECT_TRUE(AbortFileTransfer());
    EXPECT_EQ(PatchData, nullptr);
    EXPECT_EQ(PatchProgress, PATCH_PROGRESS_NONE);
    EXPECT_TRUE(TakeQueuedTypes().empty());

    SetConnectionState(ADMIN_RECEIVED);
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, 100));
    CancelFileTransfer();
    EXPECT_EQ(PatchData, nullptr);
    EXPECT_EQ(GetConnectionState(), OFFLINE);
    EXPECT_TRUE(TakeQueuedTypes().empty());
}

// A write that fails in a cache folder that is there is an update not saved, with advice that fits its reason: a
// file-size limit is no full disk. The program's start keeps the limit from ending it (see the child's start).
TEST_F(TTransfer, AnUpdateBeyondTheFileSizeLimitIsNotSavedWithAdviceForTheLimit) {
    const TBytes Content = SpriteFile(20000);
    const std::string Outcome = InProgramChildUnderFileSizeLimit(4096, [&] {
        PostControlMessage(RELOGIN, 0, 0);
        Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, static_cast<std::uint32_t>(Content.size())));
        Receive(Block(Content));
        EXPECT_EQ(TakeBoxText(), "The update of Olvek.spr could not be saved in the cache folder\n'" +
                                     std::string(GetTemporaryDirectory()) +
                                     "':\nOlvek_spr.bak could not be written: File too large.\n\nPlease raise the "
                                     "limit on the size of files (ulimit -f) that Olvek is started with,\nthen log in "
                                     "again: the update is sent once more.");
        EXPECT_EQ(GetConnectionState(), OFFLINE);
    });
    EXPECT_EQ(Outcome, "passed");
}

// A cache cleaner, or the player making room after the client's own advice, removes the cache folder (or the whole
// cache home) during a session: the next update makes it anew and is saved there; a folder the player put back is
// taken as it stands.
TEST_F(TTransfer, AnUpdateAfterTheCacheFolderWasRemovedDuringTheSessionIsSaved) {
    const struct {
        const char* Name;
        const char* Removed;  // in the private folders
        bool PutBack;
    } Cases[] = {
        {"the cache folder removed", "cache/Olvek", false},
        {"the whole cache home removed", "cache", false},
        {"the cache folder removed and put back", "cache/Olvek", true},
    };
    const TBytes Content = SpriteFile(1500);
    const auto Update = [&] {
        Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, static_cast<std::uint32_t>(Content.size())));
        Receive(Block(Content));
        const std::string Box = TakeBoxText();
        std::ifstream Written(GetFilePath(FILE_SPRITES, true), std::ios::binary);
        return Box.empty() && TBytes(std::istreambuf_iterator<char>(Written), {}) == Content ? std::string("saved")
                                                                                            : Box;
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        InitPaths("");
        SetConnectionState(ADMIN_RECEIVED);
        ASSERT_EQ(Update(), "saved");
        std::filesystem::remove_all(Folder.file(Case.Removed));
        if (Case.PutBack) std::filesystem::create_directory(Folder.file(Case.Removed));
        SetConnectionState(ADMIN_RECEIVED);
        EXPECT_EQ(Update(), "saved");
        std::filesystem::remove_all(Folder.file("cache"));
    }
}
