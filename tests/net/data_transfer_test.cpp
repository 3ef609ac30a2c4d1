#include "net/data_transfer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/shared/error_report.h"
#include "app/shared/message_queue.h"
#include "foundation/patch_data.h"
#include "foundation/paths.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/packet_dispatch.h"
#include "tests/support/loopback.h"
#include "tests/net/session_fixture.h"
#include "tests/support/support.h"
#include "world/object_types.h"

namespace {
using TBytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

constexpr std::uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int OBJECT_TYPES = 1;
constexpr int SPRITES = 2;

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

std::string TakeBoxText() {
    std::string Text;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        const auto Message = Queue.take();
        if (Message.Type == MESSAGE_BOX) Text = Message.Data2.pointer<const char>();
        CMessageQueue::releaseData(Message);
    }
    return Text;
}

// Program, user and temporary folders of their own, and a login connection that has received its first
// message; messages are handed to the dispatcher as the socket would.
class TTransfer : public ::testing::Test {
protected:
    TTransfer() {
        InitPaths("");
        SetSymmetricKey(KEY);
        ResetReceiveBuffer();
        TakeQueuedTypes();
        ClearErrorReports();
        SetConnectionState(ADMIN_RECEIVED);
    }
    ~TTransfer() override {
        AbortFileTransfer();
        TakeQueuedTypes();
        SetConnectionState(OFFLINE);
        ObjectTypeFileSignature = 0;
    }

    static void Receive(const TBytes& Payload) {
        const TBytes Frame = BuildServerFrame(Payload, KEY);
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
    EXPECT_EQ(TakeQueuedTypes(), (std::vector<int>{WAIT_UNTIL_OFFLINE, INSTALL_SPRITES, UPDATING, RELOAD_SPRITES, RELOGIN}));
    std::ifstream Written(GetFilePath(FILE_SPRITES, true), std::ios::binary);
    EXPECT_EQ(TBytes(std::istreambuf_iterator<char>(Written), {}), Content);
}

TEST_F(TTransfer, AnEmptyFileIsCompleteWithItsFirstBlock) {
    Receive(Announce(LOGINSERVER_NEW_FILE, SPRITES, 0));
    Receive(Block({}));
    EXPECT_EQ(PatchData, nullptr);
    EXPECT_EQ(PatchProgress, PATCH_PROGRESS_NONE);
    // No sprite file is empty: it is refused rather than installed.
    EXPECT_THAT(TakeBoxText(), HasSubstr("Cannot create temporary file:\n"));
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
    } Cases[] = {
        // A delta for a file that no longer starts with the signature the program loaded.
        {"signature", 30, 0x12345678, std::string("\x3F\x04\x00\x00\x00", 5)},
        // A whole object-type file that does not load.
        {"broken", 31, 0, "not an object-type file"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SetConnectionState(ADMIN_RECEIVED);
        ResetReceiveBuffer();
        Write(GetFilePath(FILE_OBJECT_TYPES, false), "ABCDEFGH");
        ObjectTypeFileSignature = Case.LoadedSignature;
        PostControlMessage(RELOGIN, 0, 0);
        Receive(Announce(Case.Type, OBJECT_TYPES, static_cast<std::uint32_t>(Case.Content.size())));
        Receive(Block(TBytes(Case.Content.begin(), Case.Content.end())));

        const auto Box = TakeBoxText();
        EXPECT_THAT(Box, HasSubstr("Cannot create temporary file:\n"));
        EXPECT_THAT(Box, ::testing::EndsWith("Olvek_dat.bak"));
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        EXPECT_FALSE(std::filesystem::exists(GetFilePath(FILE_OBJECT_TYPES, true)));
        ObjectTypeFileSignature = 0;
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
