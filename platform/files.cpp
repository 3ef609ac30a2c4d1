#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {
std::string ReplacementName(const std::string& Name) { return Name + ".tmp"; }

// Made new and only here: a link planted under the name fails the open rather than being followed.
int CreateExclusively(const std::string& Path) {
    return open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// O_NONBLOCK keeps a pipe planted under the name from holding the open until a reader comes; on a plain file it
// changes nothing. Only open, fstat and close: safe in a signal handler.
int OpenPlainFile(const char* Path, int Flags) {
    const int File = open(Path, Flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (File < 0) return -1;
    struct stat Status {};
    int Failure = 0;
    if (fstat(File, &Status) != 0) Failure = errno;
    else if (!S_ISREG(Status.st_mode)) Failure = EINVAL;
    if (Failure == 0) return File;
    close(File);
    errno = Failure;
    return -1;
}

// A stream over a descriptor, which it then owns; on failure the descriptor is closed and errno kept.
std::FILE* StreamOver(int File, const char* Mode) {
    if (File < 0) return nullptr;
    std::FILE* Stream = fdopen(File, Mode);
    if (Stream == nullptr) {
        const int Failure = errno;
        close(File);
        errno = Failure;
    }
    return Stream;
}

// The first failure's error number; a stream error whose number is lost counts as an input/output error.
void NoteFailure(int& Failure, bool Done) {
    if (!Done && Failure == 0) Failure = errno != 0 ? errno : EIO;
}
}  // namespace

void KeepFileSizeLimitFromKilling() { std::signal(SIGXFSZ, SIG_IGN); }

long long ReadFileSize(std::FILE* File) {
    struct stat Status {};
    if (File == nullptr || fstat(fileno(File), &Status) != 0) return -1;
    return static_cast<long long>(Status.st_size);
}

int ReadFileAt(std::FILE* File, long long Offset, void* Buffer, int Count) {
    int Read = 0;
    while (Read < Count) {
        const ssize_t Got = pread(fileno(File), static_cast<char*>(Buffer) + Read, static_cast<std::size_t>(Count - Read),
                                  static_cast<off_t>(Offset + Read));
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) return -1;
        if (Got == 0) break;
        Read += static_cast<int>(Got);
    }
    return Read;
}

std::FILE* OpenReplacement(const std::string& Name) {
    const std::string Replacement = ReplacementName(Name);
    int File = CreateExclusively(Replacement);
    if (File < 0 && errno == EEXIST) {
        // The leftover of a write that never ended, or something planted there: unlink takes a link itself away,
        // never what it points to, and refuses a folder.
        if (unlink(Replacement.c_str()) != 0 && errno != ENOENT) return nullptr;
        File = CreateExclusively(Replacement);
    }
    if (File < 0) return nullptr;
    std::FILE* Stream = fdopen(File, "wb");
    if (Stream == nullptr) {
        const int Failure = errno;
        close(File);
        unlink(Replacement.c_str());
        errno = Failure;
    }
    return Stream;
}

bool CommitReplacement(std::FILE* File, const std::string& Name) {
    int Failure = 0;
    errno = 0;
    NoteFailure(Failure, std::ferror(File) == 0);
    // The content must be on the disk before the rename makes it the file, or a crash could leave an empty file.
    NoteFailure(Failure, std::fflush(File) == 0);
    NoteFailure(Failure, fsync(fileno(File)) == 0);
    NoteFailure(Failure, std::fclose(File) == 0);
    const std::string Replacement = ReplacementName(Name);
    if (Failure == 0) NoteFailure(Failure, std::rename(Replacement.c_str(), Name.c_str()) == 0);
    if (Failure == 0) return true;
    unlink(Replacement.c_str());
    errno = Failure;
    return false;
}

void AbandonReplacement(std::FILE* File, const std::string& Name) {
    const int Failure = errno;
    std::fclose(File);
    unlink(ReplacementName(Name).c_str());
    errno = Failure;
}

int ReplaceFileContent(const std::string& Name, const void* Data, std::size_t Size) {
    std::FILE* File = OpenReplacement(Name);
    if (File == nullptr) return errno;
    errno = 0;
    if (Size > 0 && std::fwrite(Data, 1, Size, File) != Size) {
        if (errno == 0) errno = EIO;
        AbandonReplacement(File, Name);
        return errno;
    }
    return CommitReplacement(File, Name) ? 0 : errno;
}

std::FILE* CreateNewFile(const std::string& Name) { return StreamOver(CreateExclusively(Name), "wb"); }

std::FILE* OpenForAppend(const std::string& Name) {
    return StreamOver(OpenPlainFile(Name.c_str(), O_WRONLY | O_APPEND), "a");
}

int AppendToFile(const std::string& Name, const std::string& Text) {
    std::FILE* File = OpenForAppend(Name);
    if (File == nullptr) return errno;
    errno = 0;
    int Failure = 0;
    if (std::fwrite(Text.data(), 1, Text.size(), File) != Text.size()) Failure = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(File) != 0 && Failure == 0) Failure = errno != 0 ? errno : EIO;
    return Failure;
}

int AppendToFileFromSignal(const char* Path, const char* Data, std::size_t Length) {
    const int File = OpenPlainFile(Path, O_WRONLY | O_APPEND);
    if (File < 0) return errno;
    int Failure = 0;
    while (Length > 0) {
        const ssize_t Written = write(File, Data, Length);
        if (Written < 0 && errno == EINTR) continue;
        if (Written <= 0) {
            Failure = Written < 0 ? errno : EIO;
            break;
        }
        Data += Written;
        Length -= static_cast<std::size_t>(Written);
    }
    if (close(File) != 0 && Failure == 0 && errno != EINTR) Failure = errno;
    return Failure;
}

int OpenLockFile(const std::string& Name) { return OpenPlainFile(Name.c_str(), O_RDWR); }

int MakeFolder(const std::string& Path, bool Private) {
    if (mkdir(Path.c_str(), Private ? 0700 : 0777) == 0) return 0;
    const int Failure = errno;
    if (Failure != EEXIST) return Failure;
    // mkdir never follows a link in the folder's place; lstat keeps a link to a folder from counting as one.
    struct stat Status {};
    if (lstat(Path.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode)) return 0;
    return EEXIST;
}

int RemoveFile(const std::string& Path) {
    if (unlink(Path.c_str()) == 0 || errno == ENOENT) return 0;
    return errno;
}

int RenameFile(const std::string& From, const std::string& To) {
    return std::rename(From.c_str(), To.c_str()) == 0 ? 0 : errno;
}
