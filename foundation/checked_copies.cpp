#include "foundation/checked_copies.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "foundation/error.h"
#include "foundation/paths.h"
#include "platform/file_identity.h"
#include "platform/files.h"

namespace {
constexpr const char* CHECKED_COPIES_FILE = "CheckedCopies.txt";
// A copy changed within this time of its check could keep its modification time through a change that follows at
// once (the file system's clock ticks coarsely): such a copy is checked again at the next start.
constexpr std::int64_t SETTLED_NANOSECONDS = 2000000000;

struct TCheckedCopy {
    std::string Name;
    TFileIdentity Identity;
    std::uint32_t Context = 0;
};

// A line for each data file: a longer record is damage, and only means another check.
constexpr long long MAX_RECORD_BYTES = 64 << 10;

// The record's lines: name, size, modification time, change time, device, file number, context. A line that does not
// read so is dropped: it only means another check (so does a line of the earlier form, without the change time). Read
// through the door: a pipe, a device or a link in the record's place reads as no record rather than holding or
// flooding the start.
std::vector<TCheckedCopy> ReadCheckedCopies(const std::string& Record) {
    std::vector<TCheckedCopy> Copies;
    std::string Content;
    if (ReadFileContent(Record, MAX_RECORD_BYTES, Content) != 0) return Copies;
    std::istringstream File(Content);
    std::string Line;
    while (std::getline(File, Line)) {
        std::istringstream Fields(Line);
        TCheckedCopy Copy;
        std::string Rest;
        if (Fields >> Copy.Name >> Copy.Identity.Size >> Copy.Identity.ModifiedNanoseconds >>
                Copy.Identity.ChangedNanoseconds >> Copy.Identity.Device >> Copy.Identity.Inode >> Copy.Context &&
            !(Fields >> Rest))
            Copies.push_back(Copy);
    }
    return Copies;
}

// Through a replacement: a link planted under the record's name is replaced, never written through.
void WriteCheckedCopies(const std::string& Record, const std::vector<TCheckedCopy>& Copies) {
    std::FILE* File = OpenReplacement(Record);
    if (File == nullptr) return;
    for (const TCheckedCopy& Copy : Copies) {
        const int Written = std::fprintf(File, "%s %llu %lld %lld %llu %llu %lu\n", Copy.Name.c_str(),
                                         static_cast<unsigned long long>(Copy.Identity.Size),
                                         static_cast<long long>(Copy.Identity.ModifiedNanoseconds),
                                         static_cast<long long>(Copy.Identity.ChangedNanoseconds),
                                         static_cast<unsigned long long>(Copy.Identity.Device),
                                         static_cast<unsigned long long>(Copy.Identity.Inode),
                                         static_cast<unsigned long>(Copy.Context));
        if (Written < 0) {
            AbandonReplacement(File, Record);
            return;
        }
    }
    CommitReplacement(File, Record);
}
}  // namespace

bool CheckedCopyIsUsable(const std::string& Path, std::uint32_t Context, bool (*IsUsable)(const char* FileName)) {
    const std::string Name = FileNameFromPath(Path);
    const std::string Record = GetUserFilePath(CHECKED_COPIES_FILE);
    TFileIdentity Identity;
    const bool Known = GetFileIdentity(Path, Identity);
    std::vector<TCheckedCopy> Copies = ReadCheckedCopies(Record);
    for (const TCheckedCopy& Copy : Copies) {
        if (Known && Copy.Name == Name && Copy.Identity == Identity && Copy.Context == Context) return true;
    }
    if (!IsUsable(Path.c_str())) return false;
    if (!Known || Identity.ModifiedNanoseconds > GetFileClockNanoseconds() - SETTLED_NANOSECONDS) return true;
    std::erase_if(Copies, [&](const TCheckedCopy& Copy) { return Copy.Name == Name; });
    Copies.push_back({Name, Identity, Context});
    WriteCheckedCopies(Record, Copies);
    return true;
}
