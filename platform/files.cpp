#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
std::string ReplacementName(const std::string& Name) { return Name + ".tmp"; }

// Made new and only here: a link planted under the name fails the open rather than being followed.
int CreateNewFile(const std::string& Path) {
    return open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// The first failure's error number; a stream error whose number is lost counts as an input/output error.
void NoteFailure(int& Failure, bool Done) {
    if (!Done && Failure == 0) Failure = errno != 0 ? errno : EIO;
}
}  // namespace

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
    int File = CreateNewFile(Replacement);
    if (File < 0 && errno == EEXIST) {
        // The leftover of a write that never ended, or something planted there: unlink takes a link itself away,
        // never what it points to, and refuses a folder.
        if (unlink(Replacement.c_str()) != 0 && errno != ENOENT) return nullptr;
        File = CreateNewFile(Replacement);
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
