#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
std::string ReplacementName(const std::string& Name) { return Name + ".tmp"; }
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

std::FILE* OpenReplacement(const std::string& Name) { return std::fopen(ReplacementName(Name).c_str(), "wb"); }

bool CommitReplacement(std::FILE* File, const std::string& Name) {
    // The content must be on the disk before the rename makes it the file, or a crash could leave an empty file.
    bool Written = std::ferror(File) == 0 && std::fflush(File) == 0 && fsync(fileno(File)) == 0;
    Written = std::fclose(File) == 0 && Written;
    const std::string Replacement = ReplacementName(Name);
    if (Written && std::rename(Replacement.c_str(), Name.c_str()) == 0) return true;
    std::remove(Replacement.c_str());
    return false;
}

void AbandonReplacement(std::FILE* File, const std::string& Name) {
    std::fclose(File);
    std::remove(ReplacementName(Name).c_str());
}
