#include "net/data_transfer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "appstate/message_queue.h"
#include "foundation/error.h"
#include "foundation/patch_data.h"
#include "foundation/patcher.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "graphics/sprite_file.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/player_socket.h"
#include "platform/files.h"
#include "world/object_types.h"

int PatchFileNumber = 0;
int PatchDataCount = 0;
bool PatchIsWholeFile = false;
int PatchProgress = PATCH_PROGRESS_NONE;

namespace {
constexpr int FILE_NUMBER_PROGRAM = 0;
constexpr int FILE_NUMBER_PATCHER = 4;
constexpr int FILE_NUMBER_ERROR_DISPLAY = 5;
constexpr int FAILURE_TEXT_SIZE = PATH_LENGTH + 160;  // the path, the system's reason and the words around them
constexpr const char* REFUSED_FILE_TEXT = "The received file was refused: this client cannot read it.\n%s";
constexpr int CACHE_FAILURE_TEXT_SIZE = 2 * PATH_LENGTH + 400;
// The file, the folder, the reason, and the advice that fits the reason.
constexpr const char* CACHE_FAILURE_TEXT =
    "The update of %s could not be saved in the cache folder\n'%s':\n%s.\n\n%s,\nthen log in again: the update is "
    "sent once more.";
constexpr const char* PROGRAM_UPDATE_TEXT =
    "This version of Olvek is out of date, and program updates cannot be installed on this system.\n\n"
    "Please install the new version of Olvek, then log in again.";

struct TDataFile {
    unsigned Type;
    int InstallMessage;
    int ReloadMessage;
};

// By file number 1 to 3.
constexpr TDataFile DATA_FILES[] = {
    {FILE_OBJECT_TYPES, INSTALL_OBJECT_TYPE_FILE, LOAD_OBJECT_TYPES},
    {FILE_SPRITES, INSTALL_SPRITE_FILE, LOAD_SPRITES},
    {FILE_PICTURES, INSTALL_PICTURE_FILE, LOAD_PICTURES},
};
constexpr int FIRST_DATA_FILE = 1;
constexpr int LAST_DATA_FILE = 3;

const TDataFile& DataFile(int FileNumber) { return DATA_FILES[FileNumber - FIRST_DATA_FILE]; }

bool IsDataFile(int FileNumber) { return In(FileNumber, FIRST_DATA_FILE, LAST_DATA_FILE); }

// The program and the patcher are never replaced by what a server sends: a downloaded program would run
// unchecked. The patcher's delta is refused like any malformed message.
bool IsProgramUpdate(int FileNumber, bool WholeFile) {
    return FileNumber == FILE_NUMBER_PROGRAM || (FileNumber == FILE_NUMBER_PATCHER && WholeFile);
}

void CheckFileNumber(int FileNumber) {
    if (IsDataFile(FileNumber)) return;
    if (FileNumber == FILE_NUMBER_PATCHER) THROW_ERROR("no patch for patch.exe", "");
    if (FileNumber == FILE_NUMBER_ERROR_DISPLAY) THROW_ERROR("no showerror file under Windows", "");
    THROW_ERROR("unknown patch file number", "", FileNumber);
}

void RefuseProgramUpdate() {
    Disconnect(false);
    SetConnectionState(OFFLINE);
    auto Text = std::make_unique<char[]>(FAILURE_TEXT_SIZE);
    CopyBounded(Text.get(), PROGRAM_UPDATE_TEXT, FAILURE_TEXT_SIZE);
    PostControlMessage(MESSAGE_BOX, "Sorry", Text.release());  // the message owns the text
    PostControlMessage(ENTER_GAME, 0, 0);
}

void StartTransfer(bool WholeFile) {
    const int FileNumber = GetByte();
    const std::uint32_t Size = GetDWord();
    if (PatchData != nullptr) {
        const int OldPatchFileNumber = PatchFileNumber;
        const int Missing = PatchDataSize - PatchDataCount;
        if (!WholeFile) THROW_ERROR("assertion failed", "PatchData==NULL");
        throw TMyException(__FILE__, __LINE__, "assertion failed", "OldPatchFileNumber", OldPatchFileNumber,
                           "OldPatchDataSize-OldPatchDataCount", Missing, std::string("PatchData==NULL"));
    }
    if (IsProgramUpdate(FileNumber, WholeFile)) {
        RefuseProgramUpdate();
        return;
    }
    CheckFileNumber(FileNumber);
    // Checked before the allocation: the size comes from the server.
    if (Size > static_cast<std::uint32_t>(MAXIMUM_TRANSFER_SIZE)) THROW_ERROR("file transfer too large", "", Size);
    PatchFileNumber = FileNumber;
    PatchDataSize = static_cast<int>(Size);
    PatchDataCount = 0;
    PatchIsWholeFile = WholeFile;
    PatchData = std::make_unique<std::uint8_t[]>(Size > 0 ? Size : 1);
    PatchProgress = 0;
    PostControlMessageFront(UPDATING, static_cast<std::intptr_t>(DataFile(FileNumber).Type), 0);
}

int Progress() {
    // An empty file is complete as soon as its one empty block is there.
    if (PatchDataSize == 0) return 100;
    return static_cast<int>(static_cast<double>(PatchDataCount) / PatchDataSize * 100.0);
}

// A received file replaces the one in use only when the program can read all of it: a file broken deep inside
// would otherwise be installed and then stop the program at every start.
bool TemporaryFileLoads(unsigned Type, const std::string& Path) {
    if (Type == FILE_OBJECT_TYPES) return ObjectTypeFileIsUsable(Path.c_str());
    if (Type == FILE_SPRITES) return SpriteFileIsUsable(Path.c_str());
    return PictureFileIsUsable(Path.c_str());
}

enum ETemporaryFile { TEMPORARY_WRITTEN, TEMPORARY_NOT_WRITTEN, TEMPORARY_REFUSED };

ETemporaryFile WriteTemporaryFile(const TDataFile& File, std::uint32_t Signature) {
    const bool Written = PatchIsWholeFile ? CreateBackupFile(File.Type) : PatchDataFile(File.Type, Signature);
    if (!Written) return TEMPORARY_NOT_WRITTEN;
    const std::string Path = GetFilePath(File.Type, true);
    if (TemporaryFileLoads(File.Type, Path)) return TEMPORARY_WRITTEN;
    RemoveFile(Path);
    return TEMPORARY_REFUSED;
}

// The update is dropped and the player is back at the login with the folder, the reason and what to do about it.
void ReportUpdateNotSaved(unsigned Type, const std::string& Reason, const std::string& Advice) {
    const std::string Name = FileNameFromPath(GetFilePath(Type, false));
    auto Text = std::make_unique<char[]>(CACHE_FAILURE_TEXT_SIZE);
    FormatBounded(Text.get(), CACHE_FAILURE_TEXT_SIZE, CACHE_FAILURE_TEXT, Name.c_str(), GetTemporaryDirectory(),
                  Reason.c_str(), Advice.c_str());
    SetConnectionState(OFFLINE);
    Disconnect(false);
    GetControlMessageQueue().clear();
    PostControlMessage(MESSAGE_BOX, "Update not saved", Text.release());  // the message owns the text
    PostControlMessage(ENTER_GAME, 0, 0);
}

// A file the cache folder could not take (a full disk, a file-size limit) is an update not saved, with advice for its
// reason; a refused one says so and names the file it was for; a delta that does not fit the file in use names the
// temporary file it could not make.
void ReportWriteFailure(unsigned Type, bool Refused) {
    if (!Refused && PatchWriteFailure() != 0) {
        const std::string Written = FileNameFromPath(GetFilePath(Type, true));
        ReportUpdateNotSaved(Type, Written + " could not be written: " + std::strerror(PatchWriteFailure()),
                             UpdateFailureAdvice(PatchWriteFailure()));
        return;
    }
    auto Text = std::make_unique<char[]>(FAILURE_TEXT_SIZE);
    if (Refused) {
        FormatBounded(Text.get(), FAILURE_TEXT_SIZE, REFUSED_FILE_TEXT, GetFilePath(Type, false));
    } else {
        FormatBounded(Text.get(), FAILURE_TEXT_SIZE, "Cannot create temporary file:\n%s", GetFilePath(Type, true));
    }
    SetConnectionState(OFFLINE);
    Disconnect(false);
    GetControlMessageQueue().clear();
    PostControlMessage(MESSAGE_BOX, "Error", Text.release());  // the message owns the text
}

// The cache folder is made when an update first needs it. One that cannot be had drops the update, as a user
// folder that cannot take it does: the player is back at the login with the folder and the reason.
bool TemporaryFolderReady(unsigned Type) {
    std::string Reason, Advice;
    if (MakeTemporaryFolder(Reason, &Advice)) return true;
    ReportUpdateNotSaved(Type, Reason, Advice);
    return false;
}

// Waits for the login connection to close, swaps the file in, reloads it and logs in again.
void QueueInstallation(const TDataFile& File) {
    PostControlMessageFront(File.InstallMessage, 0, 0);
    PostControlMessageFront(WAIT_FOR_OFFLINE, 0, 0);
    PostControlMessage(File.ReloadMessage, 0, 0);
    PostControlMessage(RELOGIN, 0, 0);
}

void CompleteTransfer(std::uint32_t ObjectTypeSignature, std::uint32_t SpriteSignature,
                      std::uint32_t PictureSignature) {
    CheckFileNumber(PatchFileNumber);
    const std::uint32_t SIGNATURES[] = {ObjectTypeSignature, SpriteSignature, PictureSignature};
    const TDataFile& File = DataFile(PatchFileNumber);
    if (!TemporaryFolderReady(File.Type)) {
        PatchData.reset();
        PatchProgress = PATCH_PROGRESS_NONE;
        return;
    }
    const ETemporaryFile Result = WriteTemporaryFile(File, SIGNATURES[PatchFileNumber - FIRST_DATA_FILE]);
    PatchData.reset();
    if (Result == TEMPORARY_WRITTEN) {
        QueueInstallation(File);
    } else {
        ReportWriteFailure(File.Type, Result == TEMPORARY_REFUSED);
    }
    PatchProgress = PATCH_PROGRESS_NONE;
}
}  // namespace

// 30: u8 file number, u32 size of the delta
void ReceiveNewPatch() try { StartTransfer(false); }
PASS_ON()

// 31: u8 file number, u32 size of the file
void ReceiveNewFile() try { StartTransfer(true); }
PASS_ON()

// 32: u16 BlockSize, BlockSize bytes
void ReceivePatchData(std::uint32_t ObjectTypeSignature, std::uint32_t SpriteSignature,
                      std::uint32_t PictureSignature) {
    int BlockSize = 0;
    try {
        CHECK_AS(PatchData != nullptr, "PatchData!=NULL");
        BlockSize = GetWord();
        CHECK_AS(PatchDataCount + BlockSize <= PatchDataSize, "PatchDataCount+BlockSize<=PatchDataSize", BlockSize);
        GetBytes(PatchData.get() + PatchDataCount, BlockSize);
        PatchDataCount += BlockSize;
        PatchProgress = Progress();
        if (PatchDataCount < PatchDataSize) return;
        CompleteTransfer(ObjectTypeSignature, SpriteSignature, PictureSignature);
    }
    PASS_ON(BlockSize)
}

void CancelFileTransfer() try {
    if (PatchData == nullptr) return;
    PatchData.reset();
    SetConnectionState(OFFLINE);
    Disconnect(false);
    GetControlMessageQueue().clear();
}
PASS_ON()

bool AbortFileTransfer() {
    if (PatchData == nullptr) return false;
    PatchData.reset();
    PatchProgress = PATCH_PROGRESS_NONE;
    GetControlMessageQueue().clear();
    return true;
}
