#include "foundation/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "foundation/container.h"
#include "foundation/error.h"
#include "foundation/program_error.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {
constexpr const char* PRODUCT_FOLDER = "Olvek";
constexpr const char* AUTOMAP_FOLDER = "Automap";
constexpr int PATH_BUFFERS = 5;
constexpr int CHAT_NAME_LENGTH = 64;
constexpr int PATHS_COPY_CHUNK = 8096;
// The data files are read with offsets of type int: a longer one is no file of ours.
constexpr long long MAX_DATA_FILE_BYTES = 0x7FFFFFFF;

std::string ProgramDir;
std::string UserDir;
std::string TempDir;
// Why the cache folder found at the start may not hold updates (another user may write into it); empty when it may.
std::string TempDirRefusal;
bool TempDirTaken = false;
std::vector<std::string> DataFoldersBesideExecutable;

TRangeArray<char[PATH_LENGTH]> PathBuffers(0, PATH_BUFFERS - 1);
int NextPathBuffer = 0;

// DATA_FOLDERS: the user folder's copy when there is one (a server's update), else the program folder's file.
enum EFolder { PROGRAM_FOLDER, USER_FOLDER, TEMPORARY_FOLDER, DATA_FOLDERS };

struct TFileEntry {
    EFolder Folder;
    const char* Name;
    EFolder TemporaryFolder;
    const char* TemporaryName;
};

constexpr TFileEntry FILE_TABLE[] = {
    {PROGRAM_FOLDER, "Olvek.exe", TEMPORARY_FOLDER, "Olvek.bak"},
    {PROGRAM_FOLDER, "Patch.exe", TEMPORARY_FOLDER, "Patch.bak"},
    {TEMPORARY_FOLDER, "impossible_file.txt", TEMPORARY_FOLDER, "Showerror.bak"},
    {DATA_FOLDERS, "Olvek.dat", TEMPORARY_FOLDER, "Olvek_dat.bak"},
    {DATA_FOLDERS, "Olvek.spr", TEMPORARY_FOLDER, "Olvek_spr.bak"},
    {DATA_FOLDERS, "Olvek.pic", TEMPORARY_FOLDER, "Olvek_pic.bak"},
    {USER_FOLDER, "Olvek.cfg", USER_FOLDER, "Olvek.cfg.bak"},
    {TEMPORARY_FOLDER, "unknown_file.txt", TEMPORARY_FOLDER, "unknown_file.txt"},
    {USER_FOLDER, "Error.txt", TEMPORARY_FOLDER, "impossible_file.txt"},
    {USER_FOLDER, "Olvek.exp", USER_FOLDER, "Olvek.exp"},
};
constexpr unsigned OTHER_FILE = 7;

const TFileEntry& FileEntry(unsigned Type) { return FILE_TABLE[Type < std::size(FILE_TABLE) ? Type : OTHER_FILE]; }

constexpr const char* DATA_FILE_NAMES[] = {"Olvek.dat", "Olvek.spr", "Olvek.pic"};
constexpr const char* SET_ASIDE_SUFFIX = ".bad";

// A broken user copy that could not be renamed is passed over until an update replaces it.
bool UserCopyPassedOver[std::size(FILE_TABLE)] = {};

const std::string& FolderText(EFolder Folder) {
    if (Folder == PROGRAM_FOLDER) return ProgramDir;
    if (Folder == USER_FOLDER) return UserDir;
    return TempDir;
}

// The folder whose copy of a data file is read: the user's, once an update has put one there.
const std::string& DataFolderText(unsigned Type) {
    if (Type < std::size(FILE_TABLE) && UserCopyPassedOver[Type]) return ProgramDir;
    return FileExists(UserDir + PATH_SEPARATOR + FileEntry(Type).Name) ? UserDir : ProgramDir;
}

// Where an installed update of the entry goes: a data file's into the user folder, as the program folder may
// belong to the system and be shared by every user; any other file where it is in use.
const std::string& UpdatedFolderText(const TFileEntry& Entry) {
    return Entry.Folder == DATA_FOLDERS ? UserDir : FolderText(Entry.Folder);
}

__attribute__((format(printf, 1, 2))) const char* FormatPath(const char* Format, ...) {
    char* Buffer = PathBuffers.at(NextPathBuffer);
    NextPathBuffer = (NextPathBuffer + 1) % PATH_BUFFERS;
    std::va_list Arguments;
    va_start(Arguments, Format);
    const int Length = std::vsnprintf(Buffer, PATH_LENGTH, Format, Arguments);
    va_end(Arguments);
    CHECK(In(Length, 0, PATH_LENGTH - 1), Length);
    return Buffer;
}

const char* FolderFilePath(const std::string& Folder, const char* FileName) {
    CHECK(FileName != nullptr);
    return FormatPath("%s%c%s", Folder.c_str(), PATH_SEPARATOR, FileName);
}

void StripTrailingSeparators(std::string& Text) {
    while (!Text.empty() && std::strchr("\"/\\", Text.back()) != nullptr) Text.pop_back();
}

bool IsSafeChatNameCharacter(char Character) {
    return (Character >= 'A' && Character <= 'Z') || (Character >= 'a' && Character <= 'z') ||
           (Character >= '0' && Character <= '9') || std::strchr(" -_'()", Character) != nullptr;
}

std::string SafeChatName(const char* ChatName) {
    std::string Name(ChatName, std::min<std::size_t>(std::strlen(ChatName), CHAT_NAME_LENGTH));
    for (char& Character : Name) {
        if (!IsSafeChatNameCharacter(Character)) Character = '_';
    }
    if (Name.empty()) Name = "_";
    return Name;
}

bool ReadAutomapFileName(const std::string& Name, TAutomapBlockNumber& Block) {
    constexpr std::size_t DIGITS = 8;
    if (Name.size() != DIGITS + 4 || Name.compare(DIGITS, 4, ".map") != 0) return false;
    for (std::size_t Position = 0; Position < DIGITS; ++Position) {
        if (Name[Position] < '0' || Name[Position] > '9') return false;
    }
    Block.x = std::stoi(Name.substr(0, 3));
    Block.y = std::stoi(Name.substr(3, 3));
    Block.z = std::stoi(Name.substr(6, 2));
    return Block.x <= 255 && Block.y <= 255 && Block.z <= 15;
}

bool HoldsDataFiles(const std::string& Folder) {
    for (const char* Name : DATA_FILE_NAMES) {
        if (!FileExists(Folder + PATH_SEPARATOR + Name)) return false;
    }
    return true;
}

// The data files the program came with, beside its executable, come first: a program started from a desktop menu
// runs in the home folder. The current folder serves a program that names no such folder (tests, tools) or whose
// folder lacks them. When none holds all three, a folder beside the executable that exists is taken, so that the
// missing file is named where the installation lacks it.
std::string DecideProgramFolder() {
    std::vector<std::string> Beside;
    const std::string Executable = GetExecutableFolder();
    if (!Executable.empty()) {
        for (const std::string& Relative : DataFoldersBesideExecutable) {
            std::string Folder = (std::filesystem::path(Executable) / Relative).lexically_normal().string();
            StripTrailingSeparators(Folder);
            Beside.push_back(Folder);
        }
    }
    for (const std::string& Folder : Beside) {
        if (HoldsDataFiles(Folder)) return Folder;
    }
    std::error_code Failure;
    const std::filesystem::path Current = std::filesystem::current_path(Failure);
    const bool HasCurrent = !Failure && !Current.empty();
    if (HasCurrent && HoldsDataFiles(Current.string())) return Current.string();
    for (const std::string& Folder : Beside) {
        if (std::filesystem::is_directory(Folder, Failure)) return Folder;
    }
    if (!HasCurrent) throw FATAL_NO_PROGRAM_DIR;
    return Current.string();
}

// The system's words for why Failure's folder cannot be had; a link to nothing is told as such, as the system's
// "No such file or directory" would send the player looking for a folder that seems to be there.
std::string FolderFailureReason(const TFolderFailure& Failure) {
    // Another user's folder in a folder others may write into, or on the way of a start as root: the door's words.
    if (!Failure.Refusal.empty()) return Failure.Refusal;
    std::error_code Ignored;
    // A link to a folder the door does not follow: the words of its refusal (a real loop of links keeps the system's).
    if (Failure.Error == ELOOP && LinkRefusalReason() != nullptr)
        return std::string("a link stands there that Olvek does not follow: ") + LinkRefusalReason();
    // A folder on the way that another user owns (root's, after a start as root with the player's home): its owner and
    // the mend.
    if (Failure.Error == EACCES || Failure.Error == EPERM) {
        if (std::string Foreign = ForeignFolderReason(Failure.Folder); !Foreign.empty()) return Foreign;
    }
    if (Failure.Error == ENOENT &&
        std::filesystem::is_symlink(std::filesystem::symlink_status(Failure.Folder, Ignored)))
        return "it is a link to something that does not exist";
    if (Failure.Error == ENOTDIR && std::filesystem::exists(Failure.Folder, Ignored))
        return "something other than a folder stands there (" + std::string(std::strerror(ENOTDIR)) + ")";
    return std::strerror(Failure.Error);
}

// What the player can do about a folder that could not be had for the reason Error.
const char* FolderFailureAdvice(int Error) {
    switch (Error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return "Please make sure that you may write there";
        case ENOSPC:
        case EDQUOT:
            return "Please make room on its disk";
        case ENAMETOOLONG:
            return "Please choose a folder with a shorter path";
        case ENOTDIR:
        case ENOENT:
        case ELOOP:
            return "Please put a folder in its place";
        default:
            return "Please mend it";
    }
}

// The hint of a fatal code for a folder that could not be made: the folder, the reason, what to do.
std::string FolderFailureHint(const char* What, const TFolderFailure& Failure) {
    const std::string Advice = Failure.Refusal.empty() ? FolderFailureAdvice(Failure.Error) + std::string(",\nor")
                                                       : std::string("Please have it removed, or");
    return std::string(What) + "\n'" + Failure.Folder + "'\ncannot be made: " + FolderFailureReason(Failure) + ".\n\n" +
           Advice + " start Olvek with 'path FOLDER' to use another folder.";
}

[[noreturn]] void ThrowFolderFailure(PROGRAM_ERROR Code, const char* What, const TFolderFailure& Failure) {
    SetProgramErrorDetail(Code, "", FolderFailureHint(What, Failure));
    throw Code;
}

// A folder given with "path" is never made: what is wrong with it is told instead.
[[noreturn]] void ThrowUnusableGivenFolder(const std::string& Folder) {
    std::error_code Reached, Ignored;
    const std::filesystem::file_status Status = std::filesystem::status(Folder, Reached);
    const bool Link = std::filesystem::is_symlink(std::filesystem::symlink_status(Folder, Ignored));
    const bool Missing = Reached.value() == ENOENT;
    std::string Wrong;
    if (Link && Missing)
        Wrong = "is a link to something that does not exist";
    else if (Reached && !Missing)
        Wrong = "cannot be reached: " + std::string(std::strerror(Reached.value()));
    else if (!std::filesystem::exists(Status))
        Wrong = "does not exist";
    else
        Wrong = "is not a folder";
    SetProgramErrorDetail(FATAL_CANNOT_CREATE_USER_DIR, "",
                          "The user folder given with 'path'\n'" + Folder + "'\n" + Wrong +
                              ".\n\nOlvek does not make this folder: please make it, or start Olvek with\n"
                              "'path FOLDER' naming an existing folder.");
    throw FATAL_CANNOT_CREATE_USER_DIR;
}

// A start as root makes and changes nothing in another user's folders: where the user folder lies in one (the player's
// home, kept by sudo -E), the start stops before anything is made, naming the folder, its owner and how to start Olvek
// as that user. A start as root in root's own folders goes on. The cache folder is made only by an update, which the
// same walk refuses there (see MakeTemporaryFolder), never stopping the start.
void RefuseAnotherUsersFoldersAsRoot(const std::string& Path) {
    std::string Folder = Path;
    if (Folder.empty()) {
        std::string DataHome = GetUserDataHome();
        StripTrailingSeparators(DataHome);
        if (DataHome.empty()) return;
        Folder = DataHome + PATH_SEPARATOR + PRODUCT_FOLDER;
    }
    std::string Failed, Refusal;
    if (WalkFoldersAsRoot(Folder, false, Failed, Refusal) == 0 || Refusal.empty()) return;
    const std::string Where = Failed == Folder ? std::string() : "lies in\n'" + Failed + "', which\n";
    SetProgramErrorDetail(FATAL_CANNOT_CREATE_USER_DIR, "",
                          "The user folder\n'" + Folder + "'\n" + Where + "cannot be used: " + Refusal + ".");
    throw FATAL_CANNOT_CREATE_USER_DIR;
}

std::string DecideUserFolder(const std::string& Path) {
    if (!Path.empty()) return Path;
    std::string DataHome = GetUserDataHome();
    if (DataHome.empty()) {
        SetProgramErrorDetail(FATAL_NO_USER_DIR, "",
                              "No folder for user data is known: neither XDG_DATA_HOME nor HOME names one,\n"
                              "and the system names no home folder for this user.\n\n"
                              "Please set HOME, or start Olvek with 'path FOLDER'.");
        throw FATAL_NO_USER_DIR;
    }
    TFolderFailure Failure;
    if (!CreateFolder(DataHome, &Failure)) ThrowFolderFailure(FATAL_NO_USER_DIR, "The user data folder", Failure);
    StripTrailingSeparators(DataHome);
    const std::string Folder = DataHome + PATH_SEPARATOR + PRODUCT_FOLDER;
    UserDir = Folder;
    if (!CreateFolder(Folder, &Failure))
        ThrowFolderFailure(FATAL_CANNOT_CREATE_USER_DIR, "The user folder", Failure);
    // Taken after the user folder is had: the player may have linked that to another disk.
    std::string Unused;
    TakeUserRoot(DataHome, EUserRoot::DESKTOP_FOLDER, Unused);
    return Folder;
}

// The cache folder only holds updates in progress: it is made when an update first needs it (see
// MakeTemporaryFolder), and one the player cannot use fails that update, never the start. What stands there at the
// start is taken as it resolves then (the player may have linked it to another disk). Empty when no cache folder is
// known.
std::string DecideTemporaryFolder() {
    std::string CacheHome = GetUserCacheHome();
    StripTrailingSeparators(CacheHome);
    if (CacheHome.empty()) return {};
    std::string Unused;
    TakeUserRoot(CacheHome, EUserRoot::DESKTOP_FOLDER, Unused);
    const std::string Folder = CacheHome + PATH_SEPARATOR + PRODUCT_FOLDER;
    std::string Refusal;
    const int Taken = TakeUserRoot(Folder, EUserRoot::OWN_FOLDER, Refusal);
    TempDirTaken = Taken == 0;
    // Anything else than a shared folder (nothing there yet, a file in its place) is for the first update to make or
    // name.
    if (Taken == ROOT_SHARED) TempDirRefusal = Refusal;
    return Folder;
}

// The user folder holds the configuration, the automap and the user copies of the data files. One that another user
// may write into is the player's choice all the same (a disk that shows every file as everyone's, as NTFS and FAT
// partitions do, a folder the player was given): it is used, and since others could have made a link there, none is
// followed inside it. No mode the player can set stops the start; a folder of another user's (root aside) does, named
// with its owner by the door.
void TakeUserFolder(const std::string& Folder) {
    std::string Reason;
    const int Taken = TakeUserRoot(Folder, EUserRoot::PLAYERS_FOLDER, Reason);
    if (Taken == ROOT_SHARED) {
        std::fprintf(stderr,
                     "Olvek: the user folder '%s' is used, but %s: Olvek follows no link inside it. Make it a folder "
                     "that only you may write into to have your links followed.\n",
                     Folder.c_str(), Reason.c_str());
        return;
    }
    if (Taken == 0) return;
    SetProgramErrorDetail(FATAL_CANNOT_CREATE_USER_DIR, "",
                          "The user folder\n'" + Folder + "'\ncannot be used: " + Reason +
                              ".\n\nPlease mend it, or start Olvek with 'path FOLDER' to use another folder.");
    throw FATAL_CANNOT_CREATE_USER_DIR;
}

// Copies Source into a replacement of Target and renames it over Target, so that Target is never missing or
// half written, even when the two lie on different file systems. 0 when done, else the system's error number.
int ReplaceFileBy(const char* Target, const char* Source) {
    std::FILE* Input = OpenForReading(Source, MAX_DATA_FILE_BYTES);
    if (Input == nullptr) return errno;
    std::FILE* Output = OpenReplacement(Target);
    if (Output == nullptr) {
        const int Failure = errno;
        std::fclose(Input);
        return Failure;
    }
    char Chunk[PATHS_COPY_CHUNK];
    std::size_t Count = 0;
    int Failure = 0;
    while (Failure == 0 && (Count = std::fread(Chunk, 1, sizeof(Chunk), Input)) > 0) {
        if (std::fwrite(Chunk, 1, Count, Output) != Count) Failure = errno != 0 ? errno : EIO;
    }
    if (Failure == 0 && std::ferror(Input) != 0) Failure = EIO;
    std::fclose(Input);
    if (Failure != 0) {
        AbandonReplacement(Output, Target);
        return Failure;
    }
    return CommitReplacement(Output, Target) ? 0 : errno;
}
}  // namespace

void SetDataFoldersBesideExecutable(std::vector<std::string> Folders) {
    DataFoldersBesideExecutable = std::move(Folders);
}

void InitPaths(const std::string& Path) {
    ProgramDir.clear();
    UserDir.clear();
    TempDir.clear();
    TempDirRefusal.clear();
    TempDirTaken = false;
    ForgetUserRoots();
    ClearProgramErrorDetail();
    for (int Buffer = 0; Buffer < PATH_BUFFERS; ++Buffer) std::memset(PathBuffers.at(Buffer), 0, PATH_LENGTH);
    NextPathBuffer = 0;
    std::fill(std::begin(UserCopyPassedOver), std::end(UserCopyPassedOver), false);

    ProgramDir = DecideProgramFolder();
    StripTrailingSeparators(ProgramDir);

    RefuseAnotherUsersFoldersAsRoot(Path);
    UserDir = DecideUserFolder(Path);
    StripTrailingSeparators(UserDir);
    // A folder given on the command line is not created: a mistyped one must not quietly start a new one.
    std::error_code Status;
    if (!std::filesystem::is_directory(UserDir, Status)) ThrowUnusableGivenFolder(UserDir);
    TakeUserFolder(UserDir);
    TFolderFailure Failure;
    if (!CreateFolder(UserDir + PATH_SEPARATOR + AUTOMAP_FOLDER, &Failure))
        ThrowFolderFailure(FATAL_CANNOT_CREATE_USER_DIR, "The folder", Failure);

    TempDir = DecideTemporaryFolder();
}

const char* GetProgramFilePath(const char* FileName) try {
    CHECK_AS(FileName != nullptr, "FileName != NULL");
    return FolderFilePath(ProgramDir, FileName);
}
PASS_ON()

const char* GetUserFilePath(const char* FileName) try {
    CHECK_AS(FileName != nullptr, "FileName != NULL");
    return FolderFilePath(UserDir, FileName);
}
PASS_ON()

const char* GetTemporaryFilePath(const char* FileName) try {
    CHECK_AS(FileName != nullptr, "FileName != NULL");
    return FolderFilePath(TempDir, FileName);
}
PASS_ON()

const char* GetFilePath(unsigned Type, bool Temporary) try {
    const TFileEntry& Entry = FileEntry(Type);
    if (Temporary) return FolderFilePath(FolderText(Entry.TemporaryFolder), Entry.TemporaryName);
    if (Entry.Folder == DATA_FOLDERS) return FolderFilePath(DataFolderText(Type), Entry.Name);
    return FolderFilePath(FolderText(Entry.Folder), Entry.Name);
}
PASS_ON(Type, Temporary)

const char* GetAutomapFileName(int x, int y, int z) try {
    return FormatPath("%s%c%s%c%03d%03d%02d.map", UserDir.c_str(), PATH_SEPARATOR, AUTOMAP_FOLDER, PATH_SEPARATOR, x, y,
                      z);
}
PASS_ON(x, y)

const char* GetChatLogFileName(const char* ChatName) try {
    CHECK_AS(ChatName != nullptr, "ChatName != NULL");
    return FormatPath("%s%c%s.txt", UserDir.c_str(), PATH_SEPARATOR, SafeChatName(ChatName).c_str());
}
PASS_ON()

const char* GetUserDirectory() { return UserDir.c_str(); }

const char* GetTemporaryDirectory() { return TempDir.c_str(); }

bool MakeTemporaryFolder(std::string& Reason, std::string* Advice) {
    const auto Refuse = [&](std::string Why, int Error) {
        Reason = std::move(Why);
        if (Advice != nullptr) *Advice = UpdateFailureAdvice(Error);
        return false;
    };
    if (TempDir.empty()) return Refuse("no cache folder is known: neither XDG_CACHE_HOME nor HOME names one", ENOENT);
    if (!TempDirRefusal.empty()) return Refuse(TempDirRefusal, 0);
    // A cache folder removed meanwhile (a cache cleaner, the player making room) is made again; one put back is taken.
    if (TempDirTaken && HoldsLiveRoot(TempDir)) return true;
    TempDirTaken = false;
    // Updates wait here before they replace program files, so no other user may write into it.
    TFolderFailure Failure;
    if (!CreateFolder(TempDir, &Failure)) {
        const std::string Why = Failure.Folder == TempDir
                                    ? FolderFailureReason(Failure)
                                    : "'" + Failure.Folder + "' cannot be made: " + FolderFailureReason(Failure);
        return Refuse(Why, Failure.Error);
    }
    std::string Refusal;
    if (const int Taken = TakeUserRoot(TempDir, EUserRoot::OWN_FOLDER_MADE, Refusal); Taken != 0)
        return Refuse(Refusal, Taken == ROOT_SHARED ? 0 : Taken);
    TempDirTaken = true;
    return true;
}

const char* UpdateFailureAdvice(int Error) {
    switch (Error) {
        case 0:
            return "Please make it a folder of your own that only you may write into,\nor remove it: Olvek makes it "
                   "anew";
        case EACCES:
        case EPERM:
        case EROFS:
            return "Please allow writing into it";
        case ENOSPC:
        case EDQUOT:
            return "Please make room on its disk";
        case EFBIG:
            return "Please raise the limit on the size of files (ulimit -f) that Olvek is started with";
        case ENOTDIR:
        case ENOENT:
        case ELOOP:
        case EEXIST:
            return "Please put a folder in its place";
        case EISDIR:
            return "Please remove the folder that stands in the update's place";
        default:
            return "Please mend it";
    }
}

std::vector<TAutomapBlockNumber> ListAutomapFiles() try {
    std::vector<TAutomapBlockNumber> Blocks;
    std::vector<std::string> Names;
    ListPlainFiles(UserDir + PATH_SEPARATOR + AUTOMAP_FOLDER, Names);
    for (const std::string& Name : Names) {
        TAutomapBlockNumber Block;
        if (ReadAutomapFileName(Name, Block)) Blocks.push_back(Block);
    }
    return Blocks;
}
PASS_ON()

bool InstallTemporaryFile(unsigned Type, std::string* Reason, int* Error) try {
    const std::string Temporary = GetFilePath(Type, true);
    const std::string Current = GetFilePath(Type, false);
    if (!FileExists(Temporary)) THROW_ERROR("temporary file does not exist", Temporary);
    if (!FileExists(Current)) THROW_ERROR("outdated file does not exist", Current);
    const TFileEntry& Entry = FileEntry(Type);
    const std::string Target = FolderFilePath(UpdatedFolderText(Entry), Entry.Name);
    // A file that is its own update cannot be installed; it is left as it is rather than removed.
    if (Temporary == Target)
        THROW_ERROR("cannot rename temporary file", "from '" + Temporary + "' to '" + Target + "'");
    errno = 0;
    const int Failure = ReplaceFileBy(Target.c_str(), Temporary.c_str());
    if (Failure != 0) {
        if (Reason != nullptr) *Reason = std::strerror(Failure);
        if (Error != nullptr) *Error = Failure;
        return false;
    }
    RemoveFile(Temporary);
    if (Type < std::size(FILE_TABLE)) UserCopyPassedOver[Type] = false;
    return true;
}
PASS_ON(Type)

bool UsesUserCopy(unsigned Type) {
    return FileEntry(Type).Folder == DATA_FOLDERS && &DataFolderText(Type) == &UserDir;
}

bool SetUserCopyAside(unsigned Type, std::string& Reason) try {
    CHECK(UsesUserCopy(Type), Type);
    const std::string Copy = FolderFilePath(UserDir, FileEntry(Type).Name);
    const int Failure = RenameFile(Copy, Copy + SET_ASIDE_SUFFIX);
    if (Failure == 0) return true;
    Reason = std::strerror(Failure);
    UserCopyPassedOver[Type] = true;
    return false;
}
PASS_ON(Type)

bool FileExists(const std::string& Path) { return PathExists(Path); }

void StripTrailingSeparators(char* Text) {
    if (Text == nullptr) return;
    std::size_t Length = std::strlen(Text);
    while (Length > 0 && std::strchr("\"/\\", Text[Length - 1]) != nullptr) Text[--Length] = '\0';
}
