#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace {
std::string ReplacementName(const std::string& Name) { return Name + ".tmp"; }

// A descriptor owned while a call of the door runs.
class TDescriptor {
public:
    explicit TDescriptor(int Value = -1) : Value(Value) {}
    ~TDescriptor() {
        if (Value >= 0) close(Value);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    void reset(int NewValue) {
        if (Value >= 0) close(Value);
        Value = NewValue;
    }
    int get() const { return Value; }
    int release() { return std::exchange(Value, -1); }

private:
    int Value;
};

struct TRoot {
    std::string Path;
    int Folder = -1;  // -1 while the folder is gone: paths beneath it fail until it can be taken anew
    EUserRoot Kind = EUserRoot::DESKTOP_FOLDER;
    bool Shared = false;  // another user may write into it: no link is followed beneath it
    dev_t Device = 0;
    ino_t Inode = 0;
    int Refused = 0;  // why the folder its path names now was not taken anew (0: it was gone)
};
// Taken on the main thread, read on others too (a store picture is stored by the thread that fetched it).
std::mutex RootsLock;
std::vector<TRoot> Roots;
std::atomic<bool> LevelByLevelOnly = false;
std::atomic<bool> Openat2Missing = false;
std::atomic<int> SharedMemoryRefusal = 0;

bool IsBeneath(const std::string& Path, const std::string& Root) {
    return Path.size() >= Root.size() && Path.compare(0, Root.size(), Root) == 0 &&
           (Path.size() == Root.size() || Path[Root.size()] == '/');
}

// The innermost root that holds Path: a folder of Olvek's own lies inside a desktop folder, and may lead elsewhere.
// A root that is gone does not hold its own path, so that it can be made again beneath the root around it.
TRoot* RootOf(const std::string& Path) {
    TRoot* Found = nullptr;
    for (TRoot& Root : Roots) {
        if (Root.Folder < 0 && Path == Root.Path) continue;
        if (IsBeneath(Path, Root.Path) && (Found == nullptr || Root.Path.size() > Found->Path.size())) Found = &Root;
    }
    return Found;
}

// A root is gone when its folder was removed (the cleaner of a cache) or its path names another folder now (the
// player made it anew, or moved a link): what is written beneath it must land in the folder the path names.
bool RootIsGone(const TRoot& Root) {
    if (Root.Folder < 0) return true;
    struct stat Held {}, Named {};
    if (fstat(Root.Folder, &Held) != 0 || Held.st_nlink == 0) return true;
    return stat(Root.Path.c_str(), &Named) != 0 || Named.st_dev != Held.st_dev || Named.st_ino != Held.st_ino;
}

// The components of a path beneath a root; ".." is refused as openat2 refuses it: it could climb out of the root.
// The target of a link the player made may climb (GNU stow makes links such as "../dotfiles/Olvek.cfg").
int SplitComponents(const std::string& Rest, std::vector<std::string>& Components, bool MayClimb = false) {
    std::size_t Start = 0;
    while (Start <= Rest.size()) {
        const std::size_t End = std::min(Rest.find('/', Start), Rest.size());
        const std::string Component = Rest.substr(Start, End - Start);
        if (Component == ".." && !MayClimb) return EXDEV;
        if (!Component.empty() && Component != ".") Components.push_back(Component);
        Start = End + 1;
    }
    return 0;
}

// How many links one resolution follows at most, as the kernel bounds it; a loop of links ends there with ELOOP.
constexpr int MAX_LINKS_FOLLOWED = 40;

// Why the last link refused on this thread was refused, in the player's words; empty when none was.
thread_local std::string LinkRefusal;

// The login name of the user Uid, or its number where the system names none.
std::string UserName(uid_t Uid) {
    passwd Entry{};
    passwd* Found = nullptr;
    char Buffer[2048];
    if (getpwuid_r(Uid, &Entry, Buffer, sizeof Buffer, &Found) == 0 && Found != nullptr && Found->pw_name[0] != '\0')
        return Found->pw_name;
    return std::to_string(Uid);
}

// The user Uid in the player's words: "root", or "the user 'alice'".
std::string UserWords(uid_t Uid) { return Uid == 0 ? "root" : "the user '" + UserName(Uid) + "'"; }

// Text for a shell's command line in single quotes, as the player copies it.
std::string ShellQuoted(const std::string& Text) {
    std::string Quoted = "'";
    for (const char Character : Text) Quoted += Character == '\'' ? std::string("'\\''") : std::string(1, Character);
    return Quoted + "'";
}

// Whether a user other than the player (and root) may make, remove or rename names in the folder of Status.
bool OthersMayWriteInto(const struct stat& Status) {
    return (Status.st_uid != geteuid() && Status.st_uid != 0) || (Status.st_mode & S_IWOTH) != 0 ||
           ((Status.st_mode & S_IWGRP) != 0 && Status.st_gid != getegid() && Status.st_gid != 0);
}

// Whether a user other than the player (and root) may place names in the folder of Status by its mode: every user may
// write into it (a shared folder such as /tmp, a user folder of mode 0777), or a group the player is not in.
bool OthersMayPlaceInto(const struct stat& Status) {
    return (Status.st_mode & S_IWOTH) != 0 ||
           ((Status.st_mode & S_IWGRP) != 0 && Status.st_gid != getegid() && Status.st_gid != 0);
}

// Why the door's last refusal on this thread of something another user put in a shared folder was made, in the
// player's words; empty when it refused none.
thread_local std::string ForeignRefusal;

// The path the system gives the open Descriptor, or empty where it gives none.
std::string DescriptorPath(int Descriptor) {
    char Text[PATH_MAX];
    const std::string Link = "/proc/self/fd/" + std::to_string(Descriptor);
    const ssize_t Length = readlink(Link.c_str(), Text, sizeof Text - 1);
    return Length > 0 && Text[0] == '/' ? std::string(Text, static_cast<std::size_t>(Length)) : std::string();
}

// Words for a file or folder of Owner's that stands in a folder others may write into.
std::string PlacedByAnotherUserWords(uid_t Owner) {
    return "it belongs to " + UserWords(Owner) +
           " and stands in a folder other users may write into, where Olvek reads and writes nothing another user "
           "put there";
}

// Beneath a folder others may write into, anyone may have put a file or folder there first, or in the player's file's
// place: what belongs to neither the player nor root is neither read nor written. A disk that shows every file as the
// player's (FAT, NTFS) passes. 0, or EACCES with ForeignRefusal set; Opened is what was opened of Holder's.
int RefuseAnotherUsersEntry(int Holder, int Opened) {
    struct stat Folder {}, Entry {};
    if (fstat(Holder, &Folder) != 0 || !OthersMayPlaceInto(Folder)) return 0;
    if (fstat(Opened, &Entry) != 0) return errno;
    if (Entry.st_uid == geteuid() || Entry.st_uid == 0) return 0;
    ForeignRefusal = PlacedByAnotherUserWords(Entry.st_uid);
    return EACCES;
}

// As RefuseAnotherUsersEntry for the name Leaf in Holder, looked at without opening it (a link is taken itself).
int RefuseAnotherUsersName(int Holder, const char* Leaf) {
    struct stat Folder {}, Entry {};
    if (fstat(Holder, &Folder) != 0 || !OthersMayPlaceInto(Folder)) return 0;
    if (fstatat(Holder, Leaf, &Entry, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(Entry.st_mode)) return 0;
    if (Entry.st_uid == geteuid() || Entry.st_uid == 0) return 0;
    ForeignRefusal = PlacedByAnotherUserWords(Entry.st_uid);
    return EACCES;
}

// Who may have made the link Leaf in Folder. The kernel's rule for links in shared folders: a link is followed
// where nobody but the player (or the system's administrator) could have made it, that is a link of the player's
// or root's in a folder only they may write into. The words of the refusal, or null where it is followed.
const char* UntrustedLinkReason(int Folder, const char* Leaf, bool BeneathSharedRoot) {
    if (BeneathSharedRoot) return "it stands in a folder other users may write into, where Olvek follows no link";
    struct stat Link {}, Holder {};
    if (fstatat(Folder, Leaf, &Link, AT_SYMLINK_NOFOLLOW) != 0 || fstat(Folder, &Holder) != 0)
        return "it could not be examined";
    const uid_t Player = geteuid();
    if (Link.st_uid != Player && Link.st_uid != 0) return "it was made by another user";
    if (OthersMayWriteInto(Holder)) return "it stands in a folder other users may write into";
    return nullptr;
}

// One resolution's count of links followed, and whether it still lies beneath a root others may write into.
struct TWalk {
    int Links = 0;
    bool Shared = false;
};

int RefuseLink(const char* Reason) {
    LinkRefusal = Reason;
    errno = ELOOP;
    return -1;
}

int ResolveFolders(int Start, const std::vector<std::string>& Components, std::size_t Count, TWalk& Walk);

// Follows the link Leaf in Folder where the player made it: the folder that holds the last component of its target
// (owned by the caller) and that component in Target, "." when the target names a folder by "..". -1 with errno
// (ELOOP, and LinkRefusal set, for a link refused).
int FollowLink(int Folder, const std::string& Leaf, TWalk& Walk, std::string& Target) {
    if (++Walk.Links > MAX_LINKS_FOLLOWED) return RefuseLink("too many links lead one to another");
    if (const char* Refusal = UntrustedLinkReason(Folder, Leaf.c_str(), Walk.Shared); Refusal != nullptr)
        return RefuseLink(Refusal);
    char Text[PATH_MAX];
    const ssize_t Length = readlinkat(Folder, Leaf.c_str(), Text, sizeof Text - 1);
    if (Length < 0) return -1;
    if (Length == 0) {
        errno = ENOENT;
        return -1;
    }
    const std::string Path(Text, static_cast<std::size_t>(Length));
    std::vector<std::string> Components;
    SplitComponents(Path, Components, true);
    // The target is resolved from its own start, under the same rule at each step; it lies beneath no root.
    TDescriptor Start(Path[0] == '/' ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : fcntl(Folder, F_DUPFD_CLOEXEC, 0));
    if (Start.get() < 0) return -1;
    const bool Shared = std::exchange(Walk.Shared, false);
    if (Components.empty() || Components.back() == "..") {
        const int Whole = ResolveFolders(Start.get(), Components, Components.size(), Walk);
        Walk.Shared = Shared;
        Target = ".";
        return Whole;
    }
    const int Holder = ResolveFolders(Start.get(), Components, Components.size() - 1, Walk);
    Walk.Shared = Shared;
    Target = Components.back();
    return Holder;
}

// Opens the folder Name in Folder, following a link there where the player made it.
int OpenFolderStep(int Folder, const std::string& Name, TWalk& Walk) {
    const int Opened = openat(Folder, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Opened >= 0) {
        if (const int Refused = RefuseAnotherUsersEntry(Folder, Opened); Refused != 0) {
            close(Opened);
            errno = Refused;
            return -1;
        }
        return Opened;
    }
    if (errno != ELOOP && errno != ENOTDIR) return -1;
    const int Failure = errno;
    struct stat Status {};
    if (fstatat(Folder, Name.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(Status.st_mode)) {
        errno = Failure;
        return -1;
    }
    std::string Target;
    TDescriptor Holder(FollowLink(Folder, Name, Walk, Target));
    if (Holder.get() < 0) return -1;
    return OpenFolderStep(Holder.get(), Target, Walk);
}

// The folder the first Count components name from Start, a step at a time, each opened without following a link and
// a link followed only where the player made it.
int ResolveFolders(int Start, const std::vector<std::string>& Components, std::size_t Count, TWalk& Walk) {
    TDescriptor Folder(fcntl(Start, F_DUPFD_CLOEXEC, 0));
    for (std::size_t Index = 0; Index < Count && Folder.get() >= 0; ++Index)
        Folder.reset(OpenFolderStep(Folder.get(), Components[Index], Walk));
    return Folder.release();
}

// openat2 resolves the whole way in the kernel where no link stands; where one does, or where the kernel lacks it
// (or a sandbox forbids it: ENOSYS, EPERM, E2BIG, or EACCES from some container profiles), each level is opened on its
// own, a link followed only where the player made it.
int OpenFolderBeneath(int Root, const std::vector<std::string>& Components, std::size_t Count, TWalk& Walk) {
    if (Count == 0) return fcntl(Root, F_DUPFD_CLOEXEC, 0);
    bool Refused = false;
    // Beneath a root others may write into, each level is looked at: another user may have made one.
    if (!Openat2Missing && !LevelByLevelOnly && !Walk.Shared) {
        std::string Relative;
        for (std::size_t Index = 0; Index < Count; ++Index) Relative += (Index == 0 ? "" : "/") + Components[Index];
        open_how How{};
        How.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        How.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long Folder = syscall(SYS_openat2, Root, Relative.c_str(), &How, sizeof How);
        if (Folder >= 0) return static_cast<int>(Folder);
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG) Openat2Missing = true;
        // EACCES may be a folder the player may not search, too: openat2 is given up only once the levels pass.
        Refused = errno == EACCES;
        if (errno != ELOOP && errno != ENOTDIR && !Openat2Missing && !Refused) return -1;
    }
    const int Folder = ResolveFolders(Root, Components, Count, Walk);
    if (Folder >= 0 && Refused) Openat2Missing = true;
    return Folder;
}

// Where a path lies: the folder that holds its last component, and that component. Beneath no root the folder is
// the current one and the component the whole path, as the system resolves it.
struct TPlace {
    TDescriptor Held;
    int Folder = AT_FDCWD;
    std::string Leaf;
    bool Beneath = false;
    TWalk Walk;
};

int TakeRoot(const std::string& Folder, EUserRoot Kind, std::string& Reason);

// The path of the folder that holds Place's last component, as the system names the open folder; empty where it does
// not say.
std::string FolderPathOf(const TPlace& Place) {
    if (Place.Folder == AT_FDCWD) {
        const std::string Parent = std::filesystem::path(Place.Leaf).parent_path().string();
        return Parent.empty() ? "." : Parent;
    }
    return DescriptorPath(Place.Folder);
}

// A copy of the descriptor of the root that holds Path, its path's length and whether others may write into it; a
// root that is gone is taken anew first (its folder made again, a path that names another folder now). -1 when no
// root holds Path; -2 with errno when one does but its folder is not there.
int HoldingRoot(const std::string& Path, std::size_t& RootLength, bool& Shared) {
    for (int Attempt = 0;; ++Attempt) {
        std::string Gone;
        EUserRoot Kind{};
        {
            const std::lock_guard Lock(RootsLock);
            TRoot* Found = RootOf(Path);
            if (Found == nullptr) return -1;
            if (!RootIsGone(*Found) || Attempt > 0) {
                if (Found->Folder < 0) {
                    errno = Found->Refused != 0 ? Found->Refused : ENOENT;
                    return -2;
                }
                RootLength = Found->Path.size();
                Shared = Found->Shared;
                const int Copy = fcntl(Found->Folder, F_DUPFD_CLOEXEC, 0);
                return Copy >= 0 ? Copy : -2;
            }
            if (Found->Folder >= 0) close(Found->Folder);
            Found->Folder = -1;
            Gone = Found->Path;
            Kind = Found->Kind;
        }
        // Taken anew by the rule of the first take: what another user put in its place is refused, not written into.
        std::string Unused;
        const int Taken = TakeRoot(Gone, Kind, Unused);
        if (Taken != 0 && (Taken != ROOT_SHARED || Kind != EUserRoot::PLAYERS_FOLDER)) {
            const std::lock_guard Lock(RootsLock);
            for (TRoot& Root : Roots)
                if (Root.Path == Gone) Root.Refused = Taken == ROOT_SHARED ? EACCES : Taken;
        }
    }
}

// 0, or the error number of the level that could not be opened.
int Locate(const std::string& Path, TPlace& Place) {
    // The system's own limit, kept beneath a root too: the program builds every path whole, and one it could not
    // name whole is refused where it is first made.
    if (Path.size() >= PATH_MAX) return ENAMETOOLONG;
    LinkRefusal.clear();
    ForeignRefusal.clear();
    std::size_t RootLength = 0;
    const int Held = HoldingRoot(Path, RootLength, Place.Walk.Shared);
    if (Held == -2) return errno;
    TDescriptor Root(Held);
    if (Root.get() < 0) {
        Place.Leaf = Path;
        return Path.empty() ? ENOENT : 0;
    }
    Place.Beneath = true;
    std::vector<std::string> Components;
    if (const int Failure = SplitComponents(Path.substr(RootLength), Components); Failure != 0) return Failure;
    if (Components.empty()) {
        Place.Held.reset(Root.release());
        Place.Folder = Place.Held.get();
        Place.Leaf = ".";
        return 0;
    }
    Place.Held.reset(OpenFolderBeneath(Root.get(), Components, Components.size() - 1, Place.Walk));
    if (Place.Held.get() < 0) return errno;
    Place.Folder = Place.Held.get();
    Place.Leaf = Components.back();
    return 0;
}

// Moves Place on to where the link at its last component leads, when the player made it: 0, or the error number. A
// link is followed to a plain file, a folder, a further link or nothing; never to a device or a pipe, whose very open
// may act (and whose place a replacement would take).
int FollowLastLink(TPlace& Place) {
    std::string Target;
    const int Holder = FollowLink(Place.Folder, Place.Leaf, Place.Walk, Target);
    if (Holder < 0) return errno;
    Place.Held.reset(Holder);
    Place.Folder = Holder;
    Place.Leaf = Target;
    struct stat Status {};
    if (fstatat(Place.Folder, Place.Leaf.c_str(), &Status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(Status.st_mode) &&
        !S_ISDIR(Status.st_mode) && !S_ISLNK(Status.st_mode))
        return EINVAL;
    return 0;
}

// As Locate, and where a link stands at the last component beneath a root, on to the file it names when the player
// made it: the folder that holds that file and its name. With KeepRefusedLink a link at Path itself that the player
// did not make is kept as the place: a replacement takes the link's own place, never its target's.
int LocateFile(const std::string& Path, TPlace& Place, bool KeepRefusedLink = false) {
    if (const int Failure = Locate(Path, Place); Failure != 0 || !Place.Beneath) return Failure;
    for (bool First = true;; First = false) {
        struct stat Status {};
        if (fstatat(Place.Folder, Place.Leaf.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(Status.st_mode))
            return 0;
        if (First && KeepRefusedLink && UntrustedLinkReason(Place.Folder, Place.Leaf.c_str(), Place.Walk.Shared))
            return 0;
        if (const int Failure = FollowLastLink(Place); Failure != 0) return Failure;
    }
}

// Made new and only here: a link planted under the name fails the open rather than being followed.
int CreateExclusivelyAt(int Folder, const std::string& Leaf) {
    return openat(Folder, Leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int CreateExclusively(const std::string& Path) {
    TPlace Place;
    if (const int Failure = Locate(Path, Place); Failure != 0) {
        errno = Failure;
        return -1;
    }
    return CreateExclusivelyAt(Place.Folder, Place.Leaf);
}

// Anything but a plain file fails with EINVAL, a file longer than MaxBytes (when not negative) with EFBIG.
int CheckPlainFile(int File, long long MaxBytes) {
    struct stat Status {};
    if (fstat(File, &Status) != 0) return errno;
    if (!S_ISREG(Status.st_mode)) return EINVAL;
    if (MaxBytes >= 0 && static_cast<long long>(Status.st_size) > MaxBytes) return EFBIG;
    return 0;
}

// O_NONBLOCK keeps a pipe planted under the name from holding the open until a writer or reader comes; on a plain
// file it changes nothing. Flags may hold O_NOFOLLOW.
int OpenPlainFileAt(int Folder, const char* Leaf, int Flags, long long MaxBytes) {
    const int File = openat(Folder, Leaf, Flags | O_CLOEXEC | O_NONBLOCK, 0600);
    if (File < 0) return -1;
    const int Failure = CheckPlainFile(File, MaxBytes);
    if (Failure == 0) return File;
    close(File);
    errno = Failure;
    return -1;
}

// Beneath a root a link is followed only where the player made it, for reading and writing alike. Beneath no root
// what is read (the installation, which may hold its data files as links) is read where a link leads; what is
// written is never written through a link there.
int OpenPlainFile(const std::string& Path, int Flags, long long MaxBytes) {
    TPlace Place;
    if (const int Failure = Locate(Path, Place); Failure != 0) {
        errno = Failure;
        return -1;
    }
    const bool Reading = (Flags & O_ACCMODE) == O_RDONLY;
    if (!Place.Beneath) return OpenPlainFileAt(Place.Folder, Place.Leaf.c_str(), Flags | (Reading ? 0 : O_NOFOLLOW), MaxBytes);
    for (;;) {
        const int File = OpenPlainFileAt(Place.Folder, Place.Leaf.c_str(), Flags | O_NOFOLLOW, MaxBytes);
        if (File >= 0) {
            if (const int Refused = RefuseAnotherUsersEntry(Place.Folder, File); Refused != 0) {
                close(File);
                errno = Refused;
                return -1;
            }
            return File;
        }
        if (errno != ELOOP) return File;
        struct stat Status {};
        if (fstatat(Place.Folder, Place.Leaf.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(Status.st_mode)) {
            errno = ELOOP;
            return -1;
        }
        if (const int Failure = FollowLastLink(Place); Failure != 0) {
            errno = Failure;
            return -1;
        }
    }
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

int RemoveAt(int Folder, const std::string& Leaf) {
    if (unlinkat(Folder, Leaf.c_str(), 0) == 0 || errno == ENOENT) return 0;
    return errno;
}

int RemovePath(const std::string& Path) {
    TPlace Place;
    if (const int Failure = Locate(Path, Place); Failure != 0) return Failure == ENOENT ? 0 : Failure;
    return RemoveAt(Place.Folder, Place.Leaf);
}

int RenamePath(const std::string& From, const std::string& To) {
    TPlace Source, Target;
    if (const int Failure = Locate(From, Source); Failure != 0) return Failure;
    if (const int Failure = Locate(To, Target); Failure != 0) return Failure;
    return renameat(Source.Folder, Source.Leaf.c_str(), Target.Folder, Target.Leaf.c_str()) == 0 ? 0 : errno;
}

// A replacement being written: the folder it was made in (held, or AT_FDCWD beneath no root), its own name there and
// the name it replaces.
struct TReplacement {
    int Folder = AT_FDCWD;
    std::string Temporary;
    std::string Leaf;
};
// Written by any thread (a store picture is stored by the thread that fetched it).
std::mutex ReplacementsLock;
std::map<std::FILE*, TReplacement> Replacements;

TReplacement TakeReplacement(std::FILE* File) {
    const std::lock_guard Lock(ReplacementsLock);
    const auto Found = Replacements.find(File);
    if (Found == Replacements.end()) return {};
    TReplacement Replacement = std::move(Found->second);
    Replacements.erase(Found);
    return Replacement;
}

// How many random names a replacement tries before it gives up: another user can take one by chance only.
constexpr int REPLACEMENT_NAME_TRIES = 16;
constexpr char NAME_CHARACTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// "<name>.tmp." and eight characters nobody can foresee.
std::string RandomReplacementName(const std::string& Leaf) {
    unsigned char Random[8] = {};
    if (getrandom(Random, sizeof Random, 0) != static_cast<ssize_t>(sizeof Random)) {
        const auto Now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        for (std::size_t Index = 0; Index < sizeof Random; ++Index)
            Random[Index] = static_cast<unsigned char>((Now >> (Index * 8)) ^ static_cast<unsigned>(getpid()));
    }
    std::string Name = ReplacementName(Leaf) + ".";
    for (const unsigned char Byte : Random) Name += NAME_CHARACTERS[Byte % (sizeof NAME_CHARACTERS - 1)];
    return Name;
}

// Makes the file that will replace Place's last component, in the same folder: its descriptor and its name, or -1
// with errno. In a folder only the player (and root) may write into, it is "<name>.tmp", and a leftover of a write
// that never ended is removed first (itself, never what a link there points to). Where others may write (a shared
// folder a link of the player's leads into, a user folder on a disk that shows every file as everyone's), another
// user could take that name first and make every save fail: there the name is one nobody can foresee.
int MakeReplacementFile(const TPlace& Place, std::string& Temporary) {
    struct stat Folder {};
    const bool Known =
        Place.Folder == AT_FDCWD ? stat(FolderPathOf(Place).c_str(), &Folder) == 0 : fstat(Place.Folder, &Folder) == 0;
    if (Place.Walk.Shared || !Known || OthersMayWriteInto(Folder)) {
        for (int Try = 0; Try < REPLACEMENT_NAME_TRIES; ++Try) {
            Temporary = RandomReplacementName(Place.Leaf);
            const int File = CreateExclusivelyAt(Place.Folder, Temporary);
            if (File >= 0 || errno != EEXIST) return File;
        }
        return -1;
    }
    Temporary = ReplacementName(Place.Leaf);
    int File = CreateExclusivelyAt(Place.Folder, Temporary);
    if (File < 0 && errno == EEXIST) {
        // unlinkat takes a link itself away, never what it points to, and refuses a folder.
        if (unlinkat(Place.Folder, Temporary.c_str(), 0) != 0 && errno != ENOENT) return -1;
        File = CreateExclusivelyAt(Place.Folder, Temporary);
    }
    return File;
}

// Another user who owns a folder of Olvek's, or may write into it, could change an update before it is installed or
// plant what the client then reads: the player's words for that, or null for a folder that is the user's alone.
const char* SharedFolderReason(const struct stat& Status) {
    if (Status.st_uid != geteuid()) return "it belongs to another user, who could change what Olvek keeps there";
    if ((Status.st_mode & S_IWOTH) != 0) return "every user may write into it";
    if ((Status.st_mode & S_IWGRP) != 0 && Status.st_gid != getegid()) return "another group may write into it";
    return nullptr;
}
}  // namespace

void KeepFileSizeLimitFromKilling() { std::signal(SIGXFSZ, SIG_IGN); }

std::string ForeignFolderReason(const std::string& Path) {
    if (Path.empty()) return {};
    // The folders from the top down to Path: the first the player may not pass through, or, where Path is not there
    // yet, the deepest one there, which the player must write into.
    std::vector<std::string> Folders;
    for (std::size_t End = Path.find('/', 1); End != std::string::npos; End = Path.find('/', End + 1))
        Folders.push_back(Path.substr(0, End));
    Folders.push_back(Path);
    std::string Blocked;
    uid_t Owner = geteuid();
    std::string Deepest;
    struct stat DeepestStatus {};
    for (const std::string& Folder : Folders) {
        struct stat Status {};
        if (stat(Folder.c_str(), &Status) != 0 || !S_ISDIR(Status.st_mode)) break;
        Deepest = Folder;
        DeepestStatus = Status;
        if (faccessat(AT_FDCWD, Folder.c_str(), X_OK, AT_EACCESS) != 0) {
            Blocked = Folder;
            Owner = Status.st_uid;
            break;
        }
    }
    if (Blocked.empty() && !Deepest.empty() && faccessat(AT_FDCWD, Deepest.c_str(), W_OK, AT_EACCESS) != 0) {
        Blocked = Deepest;
        Owner = DeepestStatus.st_uid;
    }
    if (Blocked.empty() || Owner == geteuid()) return {};
    const std::string Player = UserName(geteuid());
    std::string Reason = "'" + Blocked + "' belongs to " + UserWords(Owner) + ", not to you (" + Player + ")";
    if (Owner == 0) Reason += ", as a start of Olvek as root with your home (sudo -E olvek) leaves its folders";
    return Reason + ". To give it back to you, run\n  sudo chown -R " + Player + ": " + ShellQuoted(Blocked) +
           "\nand start Olvek again";
}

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
    // Through a link the player made, the file it names is replaced, in that file's own folder, and the link stays.
    TPlace Place;
    if (const int Failure = LocateFile(Name, Place, true); Failure != 0) {
        errno = Failure;
        return nullptr;
    }
    // What another user put in a shared folder under the name is not replaced: it was never the player's.
    if (const int Refused = Place.Beneath ? RefuseAnotherUsersName(Place.Folder, Place.Leaf.c_str()) : 0;
        Refused != 0) {
        errno = Refused;
        return nullptr;
    }
    TReplacement Replacement;
    Replacement.Leaf = Place.Leaf;
    const int File = MakeReplacementFile(Place, Replacement.Temporary);
    if (File < 0) return nullptr;
    Replacement.Folder = Place.Folder == AT_FDCWD ? AT_FDCWD : fcntl(Place.Folder, F_DUPFD_CLOEXEC, 0);
    std::FILE* Stream = Replacement.Folder == -1 ? nullptr : fdopen(File, "wb");
    if (Stream == nullptr) {
        const int Failure = errno;
        close(File);
        unlinkat(Place.Folder, Replacement.Temporary.c_str(), 0);
        if (Replacement.Folder >= 0) close(Replacement.Folder);
        errno = Failure;
        return nullptr;
    }
    const std::lock_guard Lock(ReplacementsLock);
    Replacements[Stream] = std::move(Replacement);
    return Stream;
}

bool CommitReplacement(std::FILE* File, [[maybe_unused]] const std::string& Name) {
    TReplacement Replacement = TakeReplacement(File);
    int Failure = 0;
    errno = 0;
    NoteFailure(Failure, std::ferror(File) == 0);
    // The content must be on the disk before the rename makes it the file, or a crash could leave an empty file.
    NoteFailure(Failure, std::fflush(File) == 0);
    NoteFailure(Failure, fsync(fileno(File)) == 0);
    NoteFailure(Failure, std::fclose(File) == 0);
    if (Replacement.Temporary.empty()) {
        // Opened elsewhere than OpenReplacement: nothing of Name is known to replace.
        errno = EBADF;
        return false;
    }
    // Renamed in the folder it was made in, though Name may lead elsewhere by now.
    if (Failure == 0 &&
        renameat(Replacement.Folder, Replacement.Temporary.c_str(), Replacement.Folder, Replacement.Leaf.c_str()) != 0)
        Failure = errno;
    if (Failure != 0) RemoveAt(Replacement.Folder, Replacement.Temporary);
    if (Replacement.Folder >= 0) close(Replacement.Folder);
    errno = Failure;
    return Failure == 0;
}

void AbandonReplacement(std::FILE* File, [[maybe_unused]] const std::string& Name) {
    const int Failure = errno;
    const TReplacement Replacement = TakeReplacement(File);
    std::fclose(File);
    if (!Replacement.Temporary.empty()) RemoveAt(Replacement.Folder, Replacement.Temporary);
    if (Replacement.Folder >= 0) close(Replacement.Folder);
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
    return StreamOver(OpenPlainFile(Name, O_WRONLY | O_APPEND | O_CREAT, -1), "a");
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

// Only open, fstat, write and close, on the path as named: resolving beneath a root would allocate, which a signal
// handler must not. The last component is never followed.
int AppendToFileFromSignal(const char* Path, const char* Data, std::size_t Length) {
    const int File = OpenPlainFileAt(AT_FDCWD, Path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, -1);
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

int OpenLockFile(const std::string& Name) { return OpenPlainFile(Name, O_RDWR | O_CREAT, -1); }

namespace {
// Gives the folder just made the player's alone: 0, also where its disk's driver cannot set modes (FAT through FUSE:
// ENOSYS, EOPNOTSUPP, EPERM), which leaves it as made; else the error number.
int SetMadeFolderMode(int Folder) {
    if (fchmod(Folder, 0700) == 0 || errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM) return 0;
    return errno;
}
}  // namespace

int MakeFolder(const std::string& Path) {
    TPlace Place;
    if (const int Failure = Locate(Path, Place); Failure != 0) return Failure;
    if (mkdirat(Place.Folder, Place.Leaf.c_str(), 0700) == 0) {
        // The player's alone whatever the umask: a folder others may write into would be refused at the next start.
        // What another user may have put in its place in a shared folder since is not taken for it.
        const TDescriptor Made(
            openat(Place.Folder, Place.Leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (Made.get() < 0) return errno;
        if (Place.Folder != AT_FDCWD)
            if (const int Refused = RefuseAnotherUsersEntry(Place.Folder, Made.get()); Refused != 0) return Refused;
        return SetMadeFolderMode(Made.get());
    }
    const int Failure = errno;
    if (Failure != EEXIST) return Failure;
    // mkdir never follows a link in the folder's place; AT_SYMLINK_NOFOLLOW keeps a link to a folder from counting as
    // one, unless the player made it.
    struct stat Status {};
    if (fstatat(Place.Folder, Place.Leaf.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0) return EEXIST;
    if (S_ISDIR(Status.st_mode)) return Place.Beneath ? RefuseAnotherUsersName(Place.Folder, Place.Leaf.c_str()) : 0;
    if (!S_ISLNK(Status.st_mode) || !Place.Beneath) return EEXIST;
    if (FollowLastLink(Place) != 0) return EEXIST;
    if (fstatat(Place.Folder, Place.Leaf.c_str(), &Status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(Status.st_mode))
        return RefuseAnotherUsersName(Place.Folder, Place.Leaf.c_str());
    return EEXIST;
}

int RemoveFile(const std::string& Path) { return RemovePath(Path); }

int RenameFile(const std::string& From, const std::string& To) { return RenamePath(From, To); }

int RenameFileKeeping(const std::string& From, const std::string& To) {
    TPlace Source, Target;
    if (const int Failure = Locate(From, Source); Failure != 0) return Failure;
    if (const int Failure = Locate(To, Target); Failure != 0) return Failure;
    if (renameat2(Source.Folder, Source.Leaf.c_str(), Target.Folder, Target.Leaf.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot rename without replacing (some network and foreign ones): looked at first.
    struct stat Status {};
    if (fstatat(Target.Folder, Target.Leaf.c_str(), &Status, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return renameat(Source.Folder, Source.Leaf.c_str(), Target.Folder, Target.Leaf.c_str()) == 0 ? 0 : errno;
}

void RefuseSharedMemoryForTests(int Error) { SharedMemoryRefusal = Error; }

namespace {
// Shared memory where the system refuses memfd_create (a container's seccomp profile: EPERM, or ENOSYS where it hides
// the call), as display clients made it before that call: a file without a name in the user's runtime folder
// (O_TMPFILE; O_EXCL keeps it from ever being linked in), else, where that folder is not named or its file system has
// no such files, a POSIX shared memory object whose name is drawn at random and removed at once. No other user can
// open either, and nothing stays behind. A descriptor, or -1 with errno.
int SharedMemoryWithoutMemfd() {
    if (const char* Runtime = std::getenv("XDG_RUNTIME_DIR"); Runtime != nullptr && Runtime[0] == '/') {
        const int File = open(Runtime, O_RDWR | O_TMPFILE | O_EXCL | O_CLOEXEC, 0600);
        if (File >= 0) return File;
    }
    // Another process that made the name first only makes this try again.
    for (int Try = 0; Try < 8; ++Try) {
        unsigned long long Random = 0;
        if (getrandom(&Random, sizeof Random, 0) != static_cast<ssize_t>(sizeof Random)) return -1;
        char Name[40];
        std::snprintf(Name, sizeof Name, "/olvek-frame-%016llx", Random);
        const int Object = shm_open(Name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (Object >= 0) {
            shm_unlink(Name);
            return Object;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}
}  // namespace

int MakeSharedMemory(std::size_t Bytes) {
    if (SharedMemoryRefusal != 0) {
        errno = SharedMemoryRefusal;
        return -1;
    }
    int Memory = memfd_create("olvek-frame", MFD_CLOEXEC);
    if (Memory < 0) Memory = SharedMemoryWithoutMemfd();
    if (Memory < 0) return -1;
    if (ftruncate(Memory, static_cast<off_t>(Bytes)) != 0) {
        const int Failure = errno;
        close(Memory);
        errno = Failure;
        return -1;
    }
    return Memory;
}

namespace {
// Opens the folder Path names as the door resolves it, a link followed only where the player made it.
int OpenFolderAt(const std::string& Path) {
    TPlace Place;
    if (const int Failure = LocateFile(Path, Place); Failure != 0) {
        errno = Failure;
        return -1;
    }
    if (!Place.Beneath) return openat(Place.Folder, Place.Leaf.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    TDescriptor Opened(openat(Place.Folder, Place.Leaf.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    if (Opened.get() < 0) return -1;
    if (const int Refused = RefuseAnotherUsersEntry(Place.Folder, Opened.get()); Refused != 0) {
        errno = Refused;
        return -1;
    }
    return Opened.release();
}

// Opens Folder as a root is taken: from the system's root (the current folder for a relative path), a folder at a
// time, a link followed only where the player made it, so that a link another user planted on the way (or swapped in
// for a folder removed in play) leads nowhere.
int OpenRootFolder(const std::string& Folder) {
    LinkRefusal.clear();
    std::vector<std::string> Components;
    SplitComponents(Folder, Components, true);
    const TDescriptor Start(open(Folder[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Start.get() < 0) return -1;
    TWalk Walk;
    return ResolveFolders(Start.get(), Components, Components.size(), Walk);
}

// Why a start as root stops at a folder of Owner's: root changes nothing on another user's behalf, since what it made
// there would be root's and lock that user out, and a link or folder they swapped in could lead root's changes
// anywhere. How to start Olvek as that user instead (sudo takes a user without a name by its number).
std::string RootInAnotherUsersFolderWords(uid_t Owner) {
    const std::string Name = UserName(Owner);
    const std::string User = Name == std::to_string(Owner) ? "'#" + Name + "'" : Name;
    return "it belongs to " + UserWords(Owner) +
           ", and Olvek runs as root: it makes and changes nothing in another user's folders. To start Olvek as " +
           Name + ", run it without sudo, or as root run\n  sudo -u " + User + " olvek\ninstead";
}

// A walk of a program run as root towards a folder of the user's, and where it stopped.
struct TRootWalk {
    bool Make = false;
    int Links = 0;
    std::string Failed;   // the folder or link where the walk stopped
    std::string Refusal;  // why, where it belongs to another user
};

// Ends the walk at Name in Holder, which belongs to Owner: -1 with EACCES.
int RefuseForRoot(int Holder, const std::string& Name, uid_t Owner, TRootWalk& Walk) {
    struct stat Folder {};
    const std::string HolderPath = DescriptorPath(Holder);
    Walk.Failed = HolderPath == "/" ? "/" + Name : HolderPath + "/" + Name;
    // In a folder others may write into, anyone may have put it there: it is not the user's folder to start as.
    const bool Placed = fstat(Holder, &Folder) == 0 && OthersMayPlaceInto(Folder);
    Walk.Refusal = Placed ? PlacedByAnotherUserWords(Owner) : RootInAnotherUsersFolderWords(Owner);
    errno = EACCES;
    return -1;
}

int WalkAsRoot(int Start, const std::vector<std::string>& Components, TRootWalk& Walk);

// Opens the folder Name in Holder, a folder of root's, for a walk as root (making it where it is missing and the walk
// makes), and checks it by its descriptor: it must be root's too. A link is followed only where root made it in a
// folder only root may write into, its target walked by the same rule. The folder, or -1 with errno.
int WalkStepAsRoot(int Holder, const std::string& Name, TRootWalk& Walk) {
    const auto Fail = [&] {
        const int Failure = errno;
        const std::string HolderPath = DescriptorPath(Holder);
        Walk.Failed = HolderPath == "/" ? "/" + Name : HolderPath + "/" + Name;
        errno = Failure;
        return -1;
    };
    constexpr int FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    bool Made = false;
    TDescriptor Folder(openat(Holder, Name.c_str(), FLAGS));
    if (Folder.get() < 0 && errno == ENOENT && Walk.Make && Name != "..") {
        if (mkdirat(Holder, Name.c_str(), 0700) == 0)
            Made = true;
        else if (errno != EEXIST)
            return Fail();
        Folder.reset(openat(Holder, Name.c_str(), FLAGS));
    }
    if (Folder.get() < 0) {
        const int Failure = errno;
        struct stat Link {};
        if ((Failure != ELOOP && Failure != ENOTDIR) ||
            fstatat(Holder, Name.c_str(), &Link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(Link.st_mode)) {
            errno = Failure;
            return Fail();
        }
        if (Link.st_uid != 0) return RefuseForRoot(Holder, Name, Link.st_uid, Walk);
        if (const char* Refusal = UntrustedLinkReason(Holder, Name.c_str(), false); Refusal != nullptr) {
            RefuseLink(Refusal);
            return Fail();
        }
        if (++Walk.Links > MAX_LINKS_FOLLOWED) {
            errno = ELOOP;
            return Fail();
        }
        char Text[PATH_MAX];
        const ssize_t Length = readlinkat(Holder, Name.c_str(), Text, sizeof Text - 1);
        if (Length <= 0) {
            errno = Length == 0 ? ENOENT : errno;
            return Fail();
        }
        const std::string Target(Text, static_cast<std::size_t>(Length));
        std::vector<std::string> Components;
        SplitComponents(Target, Components, true);
        const TDescriptor Start(Target[0] == '/' ? open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                                 : fcntl(Holder, F_DUPFD_CLOEXEC, 0));
        if (Start.get() < 0) return Fail();
        // As mkdir never makes what a link names, the target is only walked; a failure there is the link's own.
        const bool Make = std::exchange(Walk.Make, false);
        const int Reached = WalkAsRoot(Start.get(), Components, Walk);
        Walk.Make = Make;
        if (Reached < 0 && Walk.Refusal.empty()) Fail();
        return Reached;
    }
    struct stat Status {};
    if (fstat(Folder.get(), &Status) != 0) return Fail();
    if (Status.st_uid != 0) return RefuseForRoot(Holder, Name, Status.st_uid, Walk);
    if (Made) {
        if (const int Failure = SetMadeFolderMode(Folder.get()); Failure != 0) {
            errno = Failure;
            return Fail();
        }
    }
    return Folder.release();
}

// The folder the components name from Start, walked as root a folder at a time.
int WalkAsRoot(int Start, const std::vector<std::string>& Components, TRootWalk& Walk) {
    TDescriptor Folder(fcntl(Start, F_DUPFD_CLOEXEC, 0));
    for (std::size_t Index = 0; Index < Components.size() && Folder.get() >= 0; ++Index)
        Folder.reset(WalkStepAsRoot(Folder.get(), Components[Index], Walk));
    return Folder.release();
}

// Why the player may not have Folder as the user folder, though it opens: it belongs to another user (root aside, whose
// folders the player may be given, as a disk mounted for every user). Such a user could change what Olvek reads there
// and read what it keeps; and where the player is root, what root made there would lock its owner out.
std::string ForeignUserFolderReason(const struct stat& Status) {
    if (Status.st_uid == geteuid() || Status.st_uid == 0) return {};
    const std::string Owner = UserName(Status.st_uid);
    if (geteuid() == 0) return RootInAnotherUsersFolderWords(Status.st_uid);
    return "it belongs to " + UserWords(Status.st_uid) + ", not to you: " + Owner +
           " could change what Olvek reads there and read what it keeps. Please use a folder of your own";
}

int TakeRoot(const std::string& Folder, EUserRoot Kind, std::string& Reason) {
    TDescriptor Opened;
    int Failure = 0;
    if (Folder.empty()) {
        Failure = ENOENT;
    } else if (Kind == EUserRoot::OWN_FOLDER_MADE) {
        Opened.reset(OpenFolderAt(Folder));
        if (Opened.get() < 0) Failure = errno;
    } else if (Kind == EUserRoot::DESKTOP_FOLDER) {
        // The desktop's own folders are taken as they resolve, links and all: nothing is written there but beneath.
        Opened.reset(open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (Opened.get() < 0) Failure = errno;
    } else {
        Opened.reset(OpenRootFolder(Folder));
        if (Opened.get() < 0) Failure = errno;
    }
    struct stat Status {};
    if (Failure == 0 && fstat(Opened.get(), &Status) != 0) Failure = errno;
    if (Failure != 0) {
        const std::string Foreign = Failure == EACCES || Failure == EPERM ? ForeignFolderReason(Folder) : std::string();
        if (!Foreign.empty())
            Reason = Foreign;
        else if (Failure == ELOOP && !LinkRefusal.empty())
            Reason = "a link on its way that Olvek does not follow: " + LinkRefusal;
        else
            Reason = std::strerror(Failure);
        return Failure;
    }
    if (Kind == EUserRoot::PLAYERS_FOLDER) {
        if (std::string Foreign = ForeignUserFolderReason(Status); !Foreign.empty()) {
            Reason = std::move(Foreign);
            return EACCES;
        }
    }
    const char* Shared = Kind == EUserRoot::DESKTOP_FOLDER ? nullptr : SharedFolderReason(Status);
    if (Shared != nullptr) {
        Reason = Shared;
        if (Kind != EUserRoot::PLAYERS_FOLDER) return ROOT_SHARED;
    }
    const std::lock_guard Lock(RootsLock);
    for (auto Root = Roots.begin(); Root != Roots.end(); ++Root) {
        if (Root->Path != Folder) continue;
        if (Root->Folder >= 0) close(Root->Folder);
        Roots.erase(Root);
        break;
    }
    Roots.push_back({Folder, Opened.release(), Kind, Shared != nullptr, Status.st_dev, Status.st_ino, 0});
    return Shared != nullptr ? ROOT_SHARED : 0;
}
}  // namespace

int TakeUserRoot(const std::string& Folder, EUserRoot Kind, std::string& Reason) {
    return TakeRoot(Folder, Kind, Reason);
}

int WalkFoldersAsRoot(const std::string& Path, bool Make, std::string& Failed, std::string& Refusal) {
    Failed.clear();
    Refusal.clear();
    if (geteuid() != 0) return 0;
    if (Path.empty()) return ENOENT;
    LinkRefusal.clear();
    // A relative path is walked from the system's root too: the folders above the current one count as well.
    std::string Absolute = Path;
    if (Path[0] != '/') {
        std::error_code Failure;
        const std::filesystem::path Current = std::filesystem::current_path(Failure);
        if (Failure) {
            Failed = Path;
            return Failure.value();
        }
        Absolute = (Current / Path).string();
    }
    // The system's own limit, kept as beneath a root: the program builds every path whole.
    if (Absolute.size() >= PATH_MAX) {
        Failed = Path;
        return ENAMETOOLONG;
    }
    std::vector<std::string> Components;
    SplitComponents(Absolute, Components, true);
    const TDescriptor Start(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Start.get() < 0) {
        Failed = "/";
        return errno;
    }
    TRootWalk Walk;
    Walk.Make = Make;
    const TDescriptor Folder(WalkAsRoot(Start.get(), Components, Walk));
    if (Folder.get() >= 0) return 0;
    const int Failure = errno;
    // Without making, the walk has checked all there is once it meets a folder not there yet.
    if (!Make && Walk.Refusal.empty() && Failure == ENOENT) {
        Failed.clear();
        return 0;
    }
    Failed = Walk.Failed.empty() ? Absolute : Walk.Failed;
    Refusal = Walk.Refusal;
    return Failure;
}

bool HoldsLiveRoot(const std::string& Folder) {
    std::size_t Length = 0;
    bool Shared = false;
    const TDescriptor Root(HoldingRoot(Folder, Length, Shared));
    return Root.get() >= 0 && Length == Folder.size();
}

const char* LinkRefusalReason() { return LinkRefusal.empty() ? nullptr : LinkRefusal.c_str(); }

const char* AnotherUsersFileReason() { return ForeignRefusal.empty() ? nullptr : ForeignRefusal.c_str(); }

void ForgetUserRoots() {
    const std::lock_guard Lock(RootsLock);
    for (const TRoot& Root : Roots) {
        if (Root.Folder >= 0) close(Root.Folder);
    }
    Roots.clear();
}

void ResolveLevelByLevelForTests(bool LevelByLevel) { LevelByLevelOnly = LevelByLevel; }

std::FILE* OpenForReading(const std::string& Name, long long MaxBytes) {
    return StreamOver(OpenPlainFile(Name, O_RDONLY, MaxBytes), "rb");
}

int ReadFileContent(const std::string& Name, long long MaxBytes, std::string& Content) {
    Content.clear();
    TDescriptor File(OpenPlainFile(Name, O_RDONLY, MaxBytes));
    if (File.get() < 0) return errno;
    char Chunk[8192];
    for (;;) {
        const ssize_t Got = read(File.get(), Chunk, sizeof Chunk);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) {
            const int Failure = errno;
            Content.clear();
            return Failure;
        }
        if (Got == 0) return 0;
        // The file may have grown since it was measured: the bound holds for what is read, too.
        if (static_cast<long long>(Content.size() + static_cast<std::size_t>(Got)) > MaxBytes) {
            Content.clear();
            return EFBIG;
        }
        Content.append(Chunk, static_cast<std::size_t>(Got));
    }
}

bool PathExists(const std::string& Path) {
    TPlace Place;
    if (Locate(Path, Place) != 0) return false;
    struct stat Status {};
    if (!Place.Beneath) return fstatat(Place.Folder, Place.Leaf.c_str(), &Status, 0) == 0;
    // A link the player made counts as what it leads to, so that one whose file is gone (its dotfile repository moved,
    // its disk not mounted) is not taken for a file; a link the door does not follow counts itself.
    for (;;) {
        if (fstatat(Place.Folder, Place.Leaf.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (!S_ISLNK(Status.st_mode)) return true;
        const int Failure = FollowLastLink(Place);
        if (Failure == ENOENT || Failure == ENOTDIR) return false;
        if (Failure != 0) return true;
    }
}

TReplacedFile FindReplacedFile(const std::string& Name) {
    TReplacedFile Found;
    Found.Path = Name;
    TPlace Place;
    if (Locate(Name, Place) != 0 || !Place.Beneath) return Found;
    for (;;) {
        struct stat Status {};
        if (fstatat(Place.Folder, Place.Leaf.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(Status.st_mode))
            break;
        // A link the door does not follow is replaced itself.
        if (UntrustedLinkReason(Place.Folder, Place.Leaf.c_str(), Place.Walk.Shared) != nullptr) break;
        char Text[PATH_MAX];
        const ssize_t Length = readlinkat(Place.Folder, Place.Leaf.c_str(), Text, sizeof Text - 1);
        if (Length <= 0) break;
        const std::string Target(Text, static_cast<std::size_t>(Length));
        Found.ThroughLink = true;
        Found.Path = Target[0] == '/'
                         ? Target
                         : (std::filesystem::path(FolderPathOf(Place)) / Target).lexically_normal().string();
        if (const int Failure = FollowLastLink(Place); Failure != 0) {
            Found.FolderFailure = Failure;
            return Found;
        }
        // Now that the link's target folder is open, it is named as the system finds it.
        const std::string Folder = FolderPathOf(Place);
        if (!Folder.empty()) Found.Path = Place.Leaf == "." ? Folder : Folder + "/" + Place.Leaf;
    }
    return Found;
}

int FolderStatus(const std::string& Path) {
    TPlace Place;
    if (const int Failure = LocateFile(Path, Place); Failure != 0) return Failure;
    struct stat Status {};
    const int Follow = Place.Beneath ? AT_SYMLINK_NOFOLLOW : 0;
    if (fstatat(Place.Folder, Place.Leaf.c_str(), &Status, Follow) != 0) return errno;
    if (S_ISDIR(Status.st_mode)) return Place.Beneath ? RefuseAnotherUsersName(Place.Folder, Place.Leaf.c_str()) : 0;
    return S_ISLNK(Status.st_mode) ? ELOOP : ENOTDIR;
}

int ListPlainFiles(const std::string& Folder, std::vector<std::string>& Names) {
    Names.clear();
    TDescriptor Opened(OpenFolderAt(Folder));
    if (Opened.get() < 0) return errno;
    DIR* Listing = fdopendir(Opened.get());
    if (Listing == nullptr) return errno;
    const int Descriptor = Opened.release();  // the listing owns it now
    while (const dirent* Entry = readdir(Listing)) {
        struct stat Status {};
        if (fstatat(Descriptor, Entry->d_name, &Status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Status.st_mode))
            Names.emplace_back(Entry->d_name);
    }
    closedir(Listing);
    return 0;
}

TFolderHandle::~TFolderHandle() {
    if (Descriptor >= 0) close(Descriptor);
}

int OpenFolder(const std::string& Path, TFolderHandle& Folder) {
    const int Opened = OpenFolderAt(Path);
    if (Opened < 0) return errno;
    if (Folder.Descriptor >= 0) close(Folder.Descriptor);
    Folder.Descriptor = Opened;
    return 0;
}

// Only plain names: a separator in one would resolve beyond the held folder.
std::FILE* CreateNewFileIn(const TFolderHandle& Folder, const std::string& Name) {
    if (Name.find('/') != std::string::npos || Folder.Descriptor < 0) {
        errno = EINVAL;
        return nullptr;
    }
    return StreamOver(CreateExclusivelyAt(Folder.Descriptor, Name), "wb");
}

int RenameFileIn(const TFolderHandle& Folder, const std::string& From, const std::string& To) {
    if (From.find('/') != std::string::npos || To.find('/') != std::string::npos || Folder.Descriptor < 0)
        return EINVAL;
    return renameat(Folder.Descriptor, From.c_str(), Folder.Descriptor, To.c_str()) == 0 ? 0 : errno;
}

int RemoveFileIn(const TFolderHandle& Folder, const std::string& Name) {
    if (Name.find('/') != std::string::npos || Folder.Descriptor < 0) return EINVAL;
    return RemoveAt(Folder.Descriptor, Name);
}
