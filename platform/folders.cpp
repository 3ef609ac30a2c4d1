#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files.h"

namespace {
std::string GetHomeFolder() {
    const char* Home = std::getenv("HOME");
    if (Home != nullptr && Home[0] == '/') return Home;
    const passwd* Entry = getpwuid(getuid());
    if (Entry != nullptr && Entry->pw_dir != nullptr && Entry->pw_dir[0] == '/') return Entry->pw_dir;
    return {};
}

// Relative values are ignored: the desktop's rules require these variables to name absolute folders.
std::string GetDesktopFolder(const char* Variable, const char* UnderHome) {
    const char* Value = std::getenv(Variable);
    if (Value != nullptr && Value[0] == '/') return Value;
    const std::string Home = GetHomeFolder();
    if (Home.empty()) return {};
    return Home + UnderHome;
}
}  // namespace

std::string GetUserDataHome() { return GetDesktopFolder("XDG_DATA_HOME", "/.local/share"); }

std::string GetUserCacheHome() { return GetDesktopFolder("XDG_CACHE_HOME", "/.cache"); }

std::string GetExecutableFolder() {
    char Path[PATH_MAX];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
    if (Length <= 0) return {};
    std::string Folder(Path, static_cast<std::size_t>(Length));
    const auto Separator = Folder.rfind('/');
    if (Separator == std::string::npos) return {};
    Folder.erase(Separator);
    return Folder;
}

bool CreateFolder(const std::string& Path, TFolderFailure* Failure) {
    const auto Fail = [&](int Error) {
        const char* Refusal = Error == EACCES ? AnotherUsersFileReason() : nullptr;
        if (Failure != nullptr) *Failure = {Path, Error, Refusal != nullptr ? Refusal : ""};
        return false;
    };
    if (Path.empty()) return Fail(ENOENT);
    if (geteuid() == 0) {
        std::string Failed, Refusal;
        const int Error = WalkFoldersAsRoot(Path, true, Failed, Refusal);
        if (Error == 0) return true;
        if (Failure != nullptr) *Failure = {Failed, Error, Refusal};
        return false;
    }
    const int Found = FolderStatus(Path);
    if (Found == 0) return true;
    if (Found == EACCES && AnotherUsersFileReason() != nullptr) return Fail(EACCES);
    const auto Parent = Path.find_last_of('/');
    if (Parent != std::string::npos && Parent > 0 && !CreateFolder(Path.substr(0, Parent), Failure))
        return false;
    const int Error = MakeFolder(Path);
    if (Error == 0) return true;
    if (Error != EEXIST) return Fail(Error);
    // Beneath no root, a link to a folder stands in for one among the desktop's folders, which MakeFolder alone
    // refuses; beneath a root the door refuses it with ELOOP. Something else in the folder's place: what the door
    // says of it is the reason.
    const int Status = FolderStatus(Path);
    return Status == 0 ? true : Fail(Status);
}
