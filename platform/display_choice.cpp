#include "platform/display_choice.h"

#include <SDL.h>
#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sleep.h"
#include "platform/termination_signals.h"

namespace {
// SDL's names, in the order SDL itself tries them.
constexpr const char* DISPLAY_DRIVERS = "x11,wayland,KMSDRM";

std::string DisplayTried(const char* What, const char* Variable) {
    const char* Value = SDL_getenv(Variable);
    if (Value == nullptr || *Value == 0) return std::string(What) + " (" + Variable + " is not set)";
    return std::string(What) + " at " + Variable + "=" + Value;
}

// How long an X server on another machine may take to take the connection asked for below.
constexpr int X_SERVER_ANSWER_MILLISECONDS = 2000;

// How long a question waits, and where it tells the player that it still waits.
class TQuestionTime {
public:
    // EndsOnSignals as SignalsEnd for WaitForDescriptor; Word is said once NoticeMilliseconds have passed.
    TQuestionTime(int BoundMilliseconds, bool EndsOnSignals, int NoticeMilliseconds = -1,
                  std::function<void()> Word = {})
        : SignalsEnd(EndsOnSignals),
          Deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(BoundMilliseconds)),
          NoticeAt(std::chrono::steady_clock::now() + std::chrono::milliseconds(NoticeMilliseconds)),
          Notice(NoticeMilliseconds >= 0 ? std::move(Word) : std::function<void()>()) {}
    // Waits for Socket as WaitForDescriptor does, up to the deadline, telling the player on the way where asked.
    EDescriptorWait waitFor(int Socket, EDescriptorReadiness Readiness) {
        for (;;) {
            const bool Noticing = static_cast<bool>(Notice);
            const EDescriptorWait Wait = WaitForDescriptor(
                Socket, Readiness, millisecondsTo(Noticing ? std::min(NoticeAt, Deadline) : Deadline), SignalsEnd);
            if (Wait != EDescriptorWait::OVERDUE || !Noticing || NoticeAt >= Deadline) return Wait;
            tell();
        }
    }
    // Whether the time is over, or a signal ends it.
    bool over() {
        if (Notice && std::chrono::steady_clock::now() >= NoticeAt) tell();
        return millisecondsTo(Deadline) == 0 || (SignalsEnd && TerminationRequested());
    }
    const bool SignalsEnd;

private:
    static int millisecondsTo(std::chrono::steady_clock::time_point When) {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(When - std::chrono::steady_clock::now()).count()));
    }
    void tell() {
        const std::function<void()> Told = std::move(Notice);
        Notice = nullptr;
        Told();
    }
    std::chrono::steady_clock::time_point Deadline, NoticeAt;
    std::function<void()> Notice;
};

// Where an X server is, read from DISPLAY as Xlib reads it: "[protocol/][host]:number[.screen]".
struct TDisplayAddress {
    std::string Protocol;  // "unix", "tcp", "inet", "inet6"; empty where none is named
    std::string Host;      // empty or "unix" for this machine's own server through its socket; a socket's own path
    int Number = 0;
};

// DISPLAY's name through libxcb's own reading, the one Xlib's connection goes through (the protocol, which it does not
// hand out, is what stands before the last '/', as it reads it); false where Xlib could not connect by it.
bool ParseDisplay(const std::string& Display, TDisplayAddress& Address) {
    if (Display.empty()) return false;
    char* Host = nullptr;
    int Number = 0, Screen = 0;
    if (xcb_parse_display(Display.c_str(), &Host, &Number, &Screen) == 0) return false;
    Address.Host = Host != nullptr ? Host : "";
    std::free(Host);
    Address.Number = Number;
    const std::size_t Slash = Display.rfind('/');
    Address.Protocol = Address.Host.empty() || Address.Host.front() != '/'
                           ? (Slash == std::string::npos ? "" : Display.substr(0, Slash))
                           : "unix";
    return true;
}

// A connection made to Address within the question's time: the socket, or -1 with Overdue telling whether the server
// neither took nor refused it in time (a termination signal counts as time run out) and Failure the reason otherwise.
int ConnectWithin(const sockaddr* Address, socklen_t Length, int Family, TQuestionTime& Time, bool& Overdue,
                  int& Failure) {
    Failure = 0;
    const int Socket = socket(Family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Socket < 0) {
        Failure = errno;
        return -1;
    }
    if (Family != AF_UNIX) {
        // As libxcb sets up its own.
        const int On = 1;
        setsockopt(Socket, IPPROTO_TCP, TCP_NODELAY, &On, sizeof On);
    }
    for (;;) {
        if (connect(Socket, Address, Length) == 0) return Socket;
        Failure = errno;
        // A local server whose queue of connections to take is full refuses a connection that does not wait: one
        // that takes none (stopped) stays so, one that is busy takes them soon.
        if (Failure != EAGAIN || Family != AF_UNIX) break;
        if (Time.over()) {
            Overdue = true;
            close(Socket);
            return -1;
        }
        SleepMilliseconds(20);
    }
    if (Failure == EINPROGRESS) {
        int Result = 0;
        socklen_t Size = sizeof Result;
        const EDescriptorWait Wait = Time.waitFor(Socket, EDescriptorReadiness::WRITABLE);
        if (Wait == EDescriptorWait::OVERDUE || Wait == EDescriptorWait::TERMINATION) Overdue = true;
        if (Wait == EDescriptorWait::READY && getsockopt(Socket, SOL_SOCKET, SO_ERROR, &Result, &Size) == 0) {
            if (Result == 0) return Socket;
            Failure = Result;
        }
    }
    close(Socket);
    return -1;
}

// A connection to a server's local socket at Path, in the abstract name space or in the file system.
int ConnectLocally(const std::string& Path, bool Abstract, TQuestionTime& Time, bool& Overdue, int& Failure) {
    sockaddr_un Local{};
    Local.sun_family = AF_UNIX;
    const std::size_t At = Abstract ? 1 : 0;
    if (At + Path.size() > sizeof Local.sun_path) {
        Failure = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(Local.sun_path + At, Path.c_str(), Path.size());
    const auto Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + At + Path.size());
    return ConnectWithin(reinterpret_cast<sockaddr*>(&Local), Length, AF_UNIX, Time, Overdue, Failure);
}

// A connection to an X server's TCP port on Host ("localhost" where empty; an IPv6 address may stand in brackets),
// each of its addresses in turn.
int ConnectOverTcp(std::string Host, const std::string& Protocol, int Number, TQuestionTime& Time, bool& Overdue) {
    if (!Protocol.empty() && Protocol != "tcp" && Protocol != "inet" && Protocol != "inet6") return -1;
    if (Host.empty()) Host = "localhost";
    addrinfo Wanted{};
    Wanted.ai_flags = AI_NUMERICSERV;
    Wanted.ai_family = AF_UNSPEC;
    Wanted.ai_socktype = SOCK_STREAM;
    if (Host.size() > 2 && Host.front() == '[' && Host.back() == ']') {
        Host = Host.substr(1, Host.size() - 2);
        Wanted.ai_flags |= AI_NUMERICHOST;
        Wanted.ai_family = AF_INET6;
    }
    addrinfo* Found = nullptr;
    if (getaddrinfo(Host.c_str(), std::to_string(6000 + Number).c_str(), &Wanted, &Found) != 0) return -1;
    int Socket = -1, Failure = 0;
    for (addrinfo* Entry = Found; Entry != nullptr && Socket < 0 && !Overdue; Entry = Entry->ai_next)
        Socket = ConnectWithin(Entry->ai_addr, Entry->ai_addrlen, Entry->ai_family, Time, Overdue, Failure);
    freeaddrinfo(Found);
    return Socket;
}

// A connection to the X server of Address by the roads Xlib (through libxcb) takes, in its order: a host named, and
// no "unix", is reached over TCP; otherwise the server's socket in the abstract name space, then the one in the file
// system, and where neither answers and nothing but the number is named, TCP on this machine. -1 where none is made
// within the question's time.
int ConnectToXServer(const TDisplayAddress& Address, TQuestionTime& Time, bool& Overdue) {
    if (Address.Protocol != "unix" && !Address.Host.empty() && Address.Host != "unix")
        return ConnectOverTcp(Address.Host, Address.Protocol, Address.Number, Time, Overdue);
    int Failure = 0;
    // A socket's own path, where DISPLAY names one.
    if (!Address.Host.empty() && Address.Host.front() == '/')
        return ConnectLocally(Address.Host, false, Time, Overdue, Failure);
    const std::string Path = "/tmp/.X11-unix/X" + std::to_string(Address.Number);
    int Socket = ConnectLocally(Path, true, Time, Overdue, Failure);
    if (Socket >= 0 || Overdue || (Failure != ENOENT && Failure != ECONNREFUSED)) return Socket;
    Socket = ConnectLocally(Path, false, Time, Overdue, Failure);
    if (Socket < 0 && !Overdue && Address.Protocol.empty() && Address.Host.empty())
        Socket = ConnectOverTcp("", "", Address.Number, Time, Overdue);
    return Socket;
}

int ConnectToXServer(const TDisplayAddress& Address) {
    bool Overdue = false;
    TQuestionTime Time(X_SERVER_ANSWER_MILLISECONDS, true);
    return ConnectToXServer(Address, Time, Overdue);
}

// The authorisation Xlib would send on Socket, a connection to the X server numbered Number: the entry of the
// authority file (XAUTHORITY, or ~/.Xauthority) for the address the connection reached, as libxcb picks it, of the
// one kind this program sends (a cookie, which a forwarding ssh checks and replaces by the real one). Empty where
// there is none: the server's own access rules then decide, as for Xlib.
void AuthorisationFor(int Socket, int Number, std::string& Kind, std::string& Data) {
    sockaddr_storage Peer{};
    socklen_t Length = sizeof Peer;
    if (getpeername(Socket, reinterpret_cast<sockaddr*>(&Peer), &Length) != 0) {
        Length = sizeof Peer;
        if (getsockname(Socket, reinterpret_cast<sockaddr*>(&Peer), &Length) != 0 || Peer.ss_family != AF_UNIX) return;
    }
    // This machine (a local socket, or TCP to its loopback address) goes by its host name. The families of the
    // others are X's own numbers (X.h, whose other names clash with this program's).
    constexpr unsigned short FAMILY_INTERNET = 0, FAMILY_INTERNET6 = 6;
    unsigned short Family = FamilyLocal;
    const char* Address = nullptr;
    unsigned short AddressLength = 0;
    if (Peer.ss_family == AF_INET6) {
        const in6_addr& Six = reinterpret_cast<const sockaddr_in6&>(Peer).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&Six)) {
            Address = reinterpret_cast<const char*>(&Six) + 12;
            AddressLength = 4;
            if (std::memcmp(Address, "\x7f\0\0\x01", 4) != 0) Family = FAMILY_INTERNET;
        } else if (!IN6_IS_ADDR_LOOPBACK(&Six)) {
            Family = FAMILY_INTERNET6;
            Address = reinterpret_cast<const char*>(&Six);
            AddressLength = sizeof Six;
        }
    } else if (Peer.ss_family == AF_INET) {
        const in_addr& Four = reinterpret_cast<const sockaddr_in&>(Peer).sin_addr;
        if (Four.s_addr != htonl(INADDR_LOOPBACK)) {
            Family = FAMILY_INTERNET;
            Address = reinterpret_cast<const char*>(&Four);
            AddressLength = sizeof Four;
        }
    } else if (Peer.ss_family != AF_UNIX) {
        return;
    }
    char HostName[256] = {};
    if (Family == FamilyLocal) {
        if (gethostname(HostName, sizeof HostName - 1) != 0) return;
        Address = HostName;
        AddressLength = static_cast<unsigned short>(std::strlen(HostName));
    }
    const std::string Display = std::to_string(Number);
    char CookieName[] = "MIT-MAGIC-COOKIE-1";
    char* Names[] = {CookieName};
    int NameLengths[] = {static_cast<int>(sizeof CookieName - 1)};
    Xauth* Entry = XauGetBestAuthByAddr(Family, AddressLength, Address, static_cast<unsigned short>(Display.size()),
                                        Display.c_str(), 1, Names, NameLengths);
    if (Entry == nullptr) return;
    Kind.assign(Entry->name, Entry->name_length);
    Data.assign(Entry->data, Entry->data_length);
    XauDisposeAuth(Entry);
}

// The X question: byte order (little end first), protocol 0.0 and the authorisation Xlib would send, which every X
// server refuses with a reply (for the protocol, before it looks at the authorisation): a connection it took for a
// client (protocol 11.0) would, as its only client, make it reset once closed, and the reset drops the connections it
// accepted meanwhile, the program's own made right after this one among them. The authorisation is for what stands
// between: ssh forwarding a display lets through only a connection that carries its cookie, and tells the player of
// every other.
std::string XQuestion(int Socket, int Number) {
    std::string Kind, Data;
    AuthorisationFor(Socket, Number, Kind, Data);
    std::string Question = {'l', 0, 0, 0, 0, 0};
    for (const std::size_t Size : {Kind.size(), Data.size()}) {
        Question += static_cast<char>(Size & 0xff);
        Question += static_cast<char>((Size >> 8) & 0xff);
    }
    Question.append(2, 0);
    for (const std::string* Part : {&Kind, &Data}) {
        Question += *Part;
        Question.append((4 - Part->size() % 4) % 4, 0);
    }
    return Question;
}

// A display server the program's window may go to, as the display libraries find it from the environment.
struct TDisplayServer {
    bool Wayland = false;
    std::string Name;  // DISPLAY's or WAYLAND_DISPLAY's value
    TDisplayAddress XAddress;
    std::string WaylandPath;  // the compositor's socket
};

// How long the start waits for a display server to answer a new connection, and when it tells the player that it
// waits. One on this machine answers within milliseconds, a forwarded one within a few round trips; one that starts
// on demand (XWayland, which a Wayland desktop starts at the first X client's connection) only once it runs: seconds,
// 4.8 seen on a busy machine, more at a session's first start from a slow disk. A display that answers must never
// lock the player out, and one that says nothing shows nothing either: the bound only ends a wait on a display that is
// stopped, frozen or cut off, whose library would wait without end, so it is set far past the slowest start. The
// player at a terminal learns of the wait long before, and a signal ends it at once.
constexpr int DISPLAY_ANSWER_MILLISECONDS = 30000;
constexpr int DISPLAY_WAIT_TOLD_MILLISECONDS = 5000;

// The X server DISPLAY names; false where none is named.
bool NamedXServer(TDisplayServer& Server) {
    const char* Display = SDL_getenv("DISPLAY");
    if (Display == nullptr || !ParseDisplay(Display, Server.XAddress)) return false;
    Server.Wayland = false;
    Server.Name = Display;
    return true;
}

// The compositor libwayland connects to: WAYLAND_DISPLAY (wayland-0 where unset), a path of its own or a name in
// XDG_RUNTIME_DIR. False where none can be named, and where the connection is handed over ready-made (WAYLAND_SOCKET),
// which no second connection can ask.
bool NamedCompositor(TDisplayServer& Server) {
    if (SDL_getenv("WAYLAND_SOCKET") != nullptr) return false;
    const char* Named = SDL_getenv("WAYLAND_DISPLAY");
    const std::string Name = Named != nullptr && *Named != 0 ? Named : "wayland-0";
    const char* RuntimeFolder = SDL_getenv("XDG_RUNTIME_DIR");
    if (Name.front() == '/')
        Server.WaylandPath = Name;
    else if (RuntimeFolder != nullptr && *RuntimeFolder != 0)
        Server.WaylandPath = std::string(RuntimeFolder) + "/" + Name;
    else
        return false;
    Server.Wayland = true;
    Server.Name = Name;
    return Server.WaylandPath.size() < sizeof(sockaddr_un::sun_path);
}

// Where Server is, for the player.
std::string WhereIs(const TDisplayServer& Server) {
    return Server.Wayland ? "The Wayland compositor at WAYLAND_DISPLAY=" + Server.Name
                          : "The X server at DISPLAY=" + Server.Name;
}

// The line that tells the player that the start waits for Server.
std::string WaitNotice(const TDisplayServer& Server) {
    return WhereIs(Server) + " has not answered the connection within " +
           std::to_string(DISPLAY_WAIT_TOLD_MILLISECONDS / 1000) + " seconds; Olvek waits for it up to " +
           std::to_string(DISPLAY_ANSWER_MILLISECONDS / 1000) +
           " seconds (a display server that starts on demand, as XWayland, answers once it runs). Ctrl+C ends the "
           "wait.\n";
}

// The player's text where Server did not answer within the bound.
std::string SilentText(const TDisplayServer& Server) {
    const std::string Seconds = std::to_string(DISPLAY_ANSWER_MILLISECONDS / 1000);
    return WhereIs(Server) + " did not answer the connection within " + Seconds +
           (Server.Wayland
                ? " seconds: it is stopped or frozen. Wake or restart that compositor (a stopped one goes on "
                  "after kill -CONT), or start Olvek on a display that answers."
                : " seconds: it is stopped or frozen, or the display is forwarded from a machine that no longer "
                  "answers. Wake or restart that X server (a stopped one goes on after kill -CONT), or start Olvek "
                  "on a display that answers.");
}

enum class EServerAnswer {
    ANSWERED,     // a reply, a refusal of the question included: the server runs
    CLOSED,       // the connection was taken and closed without a word: something is there and turned the question
                  // away (ssh forwarding a display closes a connection whose authorisation it does not know)
    SILENT,       // taken, or left pending, and no word within the time
    UNREACHABLE,  // nothing takes connections there
    TERMINATION,  // a termination signal ended the question
};

// Opens a connection of its own to Server and asks for the first thing the protocol answers (an X server's reply to
// the connection's setup, a compositor's to a wl_display.sync), within the question's time.
EServerAnswer AskServer(const TDisplayServer& Server, TQuestionTime& Time) {
    bool Overdue = false;
    int Socket = -1;
    if (Server.Wayland) {
        int Failure = 0;
        Socket = ConnectLocally(Server.WaylandPath, false, Time, Overdue, Failure);
    } else {
        Socket = ConnectToXServer(Server.XAddress, Time, Overdue);
    }
    if (Socket < 0)
        return Overdue
                   ? (Time.SignalsEnd && TerminationRequested() ? EServerAnswer::TERMINATION : EServerAnswer::SILENT)
                   : EServerAnswer::UNREACHABLE;
    // Wayland: the display object (1) asks for a sync (request 0, 12 bytes) with a new callback object (2); both in
    // the order of this machine's words.
    const std::uint32_t WaylandSync[3] = {1, 12u << 16, 2};
    const std::string Question = Server.Wayland ? std::string(reinterpret_cast<const char*>(WaylandSync), 12)
                                                : XQuestion(Socket, Server.XAddress.Number);
    EServerAnswer Answer = EServerAnswer::CLOSED;
    if (send(Socket, Question.data(), Question.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Question.size())) {
        const EDescriptorWait Wait = Time.waitFor(Socket, EDescriptorReadiness::READABLE);
        std::uint8_t Byte = 0;
        if (Wait == EDescriptorWait::OVERDUE)
            Answer = EServerAnswer::SILENT;
        else if (Wait == EDescriptorWait::TERMINATION)
            Answer = EServerAnswer::TERMINATION;
        else if (Wait == EDescriptorWait::READY && recv(Socket, &Byte, 1, MSG_DONTWAIT) == 1)
            Answer = EServerAnswer::ANSWERED;
    }
    close(Socket);
    return Answer;
}

// The display server the program's window is on once the video system runs, and before that the one it is about to
// connect to; for a watch on another thread.
std::mutex ServerInUseLock;
bool ServerInUseKnown = false;
TDisplayServer ServerInUse;

void SetServerInUse(const TDisplayServer* Server) {
    const std::lock_guard<std::mutex> Lock(ServerInUseLock);
    ServerInUseKnown = Server != nullptr;
    if (Server != nullptr) ServerInUse = *Server;
}

// The error stream while the video system starts, and the memory that takes its place meanwhile; -1 while none is
// taken.
std::atomic<int> CaptureKept{-1};
std::atomic<int> CaptureMemory{-1};

// Puts the error stream back and passes on what was written meanwhile, which it answers; once.
std::string EndCapture() {
    const int Kept = CaptureKept.exchange(-1);
    const int Memory = CaptureMemory.exchange(-1);
    std::string Said;
    if (Kept < 0 || Memory < 0) return Said;
    std::fflush(stderr);
    dup2(Kept, STDERR_FILENO);
    char Buffer[4096];
    ssize_t Read;
    for (off_t At = 0; (Read = pread(Memory, Buffer, sizeof Buffer, At)) > 0; At += Read)
        Said.append(Buffer, static_cast<std::size_t>(Read));
    // Passed on: the error stream loses nothing of it.
    for (std::size_t Written = 0; Written < Said.size();) {
        const ssize_t Now = write(STDERR_FILENO, Said.data() + Written, Said.size() - Written);
        if (Now <= 0) break;
        Written += static_cast<std::size_t>(Now);
    }
    close(Kept);
    close(Memory);
    return Said;
}

// The start found the display server silent.
std::atomic<bool> FoundSilent{false};

// Where SDL's own connection to the display did not get its answer within the bound: the text for the player.
std::string UnansweredVideoStart;

// A socket of the process: its descriptor and its file's number.
struct TSocketHeld {
    int Descriptor;
    ino_t Inode;
};

// The sockets the process holds now.
std::vector<TSocketHeld> SocketsHeld() {
    std::vector<TSocketHeld> Held;
    const long Limit = std::min<long>(sysconf(_SC_OPEN_MAX), 4096);
    for (int Descriptor = 0; Descriptor < Limit; ++Descriptor) {
        struct stat Status {};
        if (fstat(Descriptor, &Status) == 0 && S_ISSOCK(Status.st_mode)) Held.push_back({Descriptor, Status.st_ino});
    }
    return Held;
}

// SDL's connection to the display, made inside its video system's start (XOpenDisplay, wl_display_connect), waits for
// the server's answer without a bound, as the question before it would: a server that answered the question and then
// froze, or a socket that passes on only the first connection, holds the start without a word. While a
// TVideoStartWatch lives, its thread tells the player after 5 seconds that the start waits for the display, as the
// question does; at 30 seconds the connections made meanwhile are shut down, which ends SDL's wait (its start fails),
// and overdue() tells it. A termination signal is the hang watch's (display_hang_watch.h).
class TVideoStartWatch {
public:
    TVideoStartWatch() {
        {
            const std::lock_guard<std::mutex> Lock(ServerInUseLock);
            if (!ServerInUseKnown) return;
            Server = ServerInUse;
        }
        Before = SocketsHeld();
        Watcher = std::thread([this] { watch(); });
    }
    ~TVideoStartWatch() {
        {
            const std::lock_guard<std::mutex> Lock(StateLock);
            Done = true;
        }
        Woken.notify_all();
        if (Watcher.joinable()) Watcher.join();
    }
    TVideoStartWatch(const TVideoStartWatch&) = delete;
    TVideoStartWatch& operator=(const TVideoStartWatch&) = delete;
    bool overdue() const { return Overdue.load(); }
    const TDisplayServer& server() const { return Server; }

private:
    // Waits until When; false where the start is done first.
    bool restUntil(std::chrono::steady_clock::time_point When) {
        std::unique_lock<std::mutex> Lock(StateLock);
        return !Woken.wait_until(Lock, When, [this] { return Done; });
    }
    void watch() {
        const auto Began = std::chrono::steady_clock::now();
        if (!restUntil(Began + std::chrono::milliseconds(DISPLAY_WAIT_TOLD_MILLISECONDS))) return;
        // On the error stream itself: SDL's start writes into the capture meanwhile.
        const std::string Told = WaitNotice(Server);
        const int Kept = CaptureKept.load();
        const ssize_t Written = write(Kept >= 0 ? Kept : STDERR_FILENO, Told.data(), Told.size());
        (void)Written;
        if (!restUntil(Began + std::chrono::milliseconds(DISPLAY_ANSWER_MILLISECONDS))) return;
        Overdue.store(true);
        // SDL may try a second connection, or another driver's: each new one is cut as it comes, until the start
        // gives up.
        do {
            for (const TSocketHeld& Socket : SocketsHeld()) {
                const bool Held = std::any_of(Before.begin(), Before.end(), [&](const TSocketHeld& Earlier) {
                    return Earlier.Descriptor == Socket.Descriptor && Earlier.Inode == Socket.Inode;
                });
                if (!Held) shutdown(Socket.Descriptor, SHUT_RDWR);
            }
        } while (restUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(100)));
    }

    TDisplayServer Server;
    std::vector<TSocketHeld> Before;
    std::mutex StateLock;
    std::condition_variable Woken;
    bool Done = false;
    std::atomic<bool> Overdue{false};
    std::thread Watcher;
};

// Whether Driver, one of SDL's names, is Name.
bool IsDriver(const std::string& Driver, const char* Name) { return SDL_strcasecmp(Driver.c_str(), Name) == 0; }

// The first line the display libraries wrote while the video system started: Xlib's, when it was tried first, holds
// the X server's reason for refusing the connection.
std::string FirstLine(const std::string& Said) {
    std::size_t Begin = Said.find_first_not_of("\r\n \t");
    if (Begin == std::string::npos) return {};
    std::size_t End = Said.find_first_of("\r\n", Begin);
    if (End == std::string::npos) End = Said.size();
    while (End > Begin && (Said[End - 1] == ' ' || Said[End - 1] == '.')) --End;
    return Said.substr(Begin, End - Begin);
}

// "the X server at DISPLAY=... refused the connection: reason" where an X server takes connections at DISPLAY;
// empty where none does. Asked once the start failed: a second connection of this program would only be refused
// later (the server answers a client refused again more slowly), so the reason is the one the libraries were given.
std::string RefusedDisplayText(const std::string& Said, const std::string& Otherwise) {
    const char* Display = SDL_getenv("DISPLAY");
    TDisplayAddress Address;
    if (Display == nullptr || !ParseDisplay(Display, Address)) return {};
    const int Socket = ConnectToXServer(Address);
    if (Socket < 0) return {};
    close(Socket);
    std::string Reason = FirstLine(Said);
    if (Reason.empty()) Reason = Otherwise.empty() ? "no reason given" : Otherwise;
    return std::string("the X server at DISPLAY=") + Display + " refused the connection: " + Reason;
}
}  // namespace

bool LimitVideoToDisplays() {
    const char* Driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (Driver != nullptr && *Driver != 0) return false;
    // Above an empty SDL_VIDEODRIVER, which SDL reads as none named.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, DISPLAY_DRIVERS, SDL_HINT_OVERRIDE);
    return true;
}

std::string NoDisplayText(const std::string& Said) {
    if (const std::string Refused = RefusedDisplayText(Said, ""); !Refused.empty())
        return "T" + Refused.substr(1) +
               ". Let this user in on that display (its session's XAUTHORITY file, or xhost), or start "
               "Olvek in that desktop session.";
    return "No display found. Tried " + DisplayTried("the X server", "DISPLAY") + ", " +
           DisplayTried("a Wayland compositor", "WAYLAND_DISPLAY") +
           " and the console's graphics device (KMSDRM). Start Olvek in a desktop session, or name a video driver "
           "in SDL_VIDEODRIVER.";
}

std::string NamedDriverFailureText(const std::string& Reason, const std::string& Said) {
    const char* Named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string Driver = Named != nullptr ? Named : "";
    std::string Why = Reason.empty() ? "no reason given" : Reason;
    // SDL says only that the driver is not available where the X server refused it.
    if (SDL_strcasestr(Driver.c_str(), "x11") != nullptr) {
        if (const std::string Refused = RefusedDisplayText(Said, Reason); !Refused.empty()) Why = Refused;
    }
    if (!Why.empty() && Why.back() != '.') Why += '.';
    return "The video driver named in SDL_VIDEODRIVER, \"" + Driver + "\", cannot start: " + Why +
           " Name one that runs here (x11 for an X server, wayland for a Wayland compositor, KMSDRM for the console's "
           "graphics device), or leave SDL_VIDEODRIVER unset to let Olvek find the display.";
}

std::string UnansweringDisplayText() {
    const char* Named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string Drivers = Named != nullptr && *Named != 0 ? Named : DISPLAY_DRIVERS;
    SetServerInUse(nullptr);
    // In the order SDL tries the drivers: the first server that answers is the one SDL's connection goes to; one
    // that is not there lets SDL go on to the next; any other driver SDL takes without a server.
    for (std::size_t Begin = 0; Begin <= Drivers.size();) {
        std::size_t End = Drivers.find(',', Begin);
        if (End == std::string::npos) End = Drivers.size();
        const std::string Driver = Drivers.substr(Begin, End - Begin);
        Begin = End + 1;
        TDisplayServer Server;
        if (Driver.empty()) continue;
        if (IsDriver(Driver, "x11")) {
            if (!NamedXServer(Server)) continue;
        } else if (IsDriver(Driver, "wayland")) {
            if (SDL_getenv("WAYLAND_SOCKET") != nullptr) return {};
            if (!NamedCompositor(Server)) continue;
        } else {
            return {};
        }
        // Noted before the question: a signal that breaks it off leaves SDL to connect there, watched.
        SetServerInUse(&Server);
        TQuestionTime Time(DISPLAY_ANSWER_MILLISECONDS, true, DISPLAY_WAIT_TOLD_MILLISECONDS, [&] {
            const std::string Told = WaitNotice(Server);
            std::fputs(Told.c_str(), stderr);
            std::fflush(stderr);
        });
        switch (AskServer(Server, Time)) {
            case EServerAnswer::ANSWERED:
            case EServerAnswer::CLOSED:
            case EServerAnswer::TERMINATION:
                return {};
            case EServerAnswer::UNREACHABLE:
                SetServerInUse(nullptr);
                continue;
            case EServerAnswer::SILENT:
                break;
        }
        FoundSilent.store(true);
        return SilentText(Server);
    }
    return {};
}

bool DisplayFoundSilent() { return FoundSilent.load(); }

void PassOnWhatTheVideoStartSaid() { EndCapture(); }

EDisplayAnswer AskTheDisplayInUse(int BoundMilliseconds, std::string& Name) {
    TDisplayServer Server;
    {
        const std::lock_guard<std::mutex> Lock(ServerInUseLock);
        if (!ServerInUseKnown) return EDisplayAnswer::NONE;
        Server = ServerInUse;
    }
    Name = Server.Name;
    TQuestionTime Time(BoundMilliseconds, false);
    switch (AskServer(Server, Time)) {
        case EServerAnswer::ANSWERED:
        case EServerAnswer::CLOSED:
            return EDisplayAnswer::ANSWERED;
        case EServerAnswer::SILENT:
            return EDisplayAnswer::SILENT;
        default:
            return EDisplayAnswer::GONE;
    }
}

bool StartVideoSystem(std::string& Said) {
    std::fflush(stderr);
    const int Kept = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int Memory = memfd_create("olvek-video-start", MFD_CLOEXEC);
    if (Kept >= 0 && Memory >= 0 && dup2(Memory, STDERR_FILENO) == STDERR_FILENO) {
        CaptureMemory.store(Memory);
        CaptureKept.store(Kept);
    } else {
        if (Kept >= 0) close(Kept);
        if (Memory >= 0) close(Memory);
    }
    bool Started = false, Overdue = false;
    {
        TVideoStartWatch Watch;
        Started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        Overdue = Watch.overdue();
        if (Overdue) {
            if (Started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            Started = false;
            UnansweredVideoStart = SilentText(Watch.server());
            FoundSilent.store(true);
        }
    }
    Said = EndCapture();
    // The server SDL connected to, for the watch: x11 and wayland are the drivers that have one.
    const char* Driver = Started ? SDL_GetCurrentVideoDriver() : nullptr;
    TDisplayServer Server;
    if (Driver != nullptr && IsDriver(Driver, "x11") && NamedXServer(Server))
        SetServerInUse(&Server);
    else if (Driver != nullptr && IsDriver(Driver, "wayland") && NamedCompositor(Server))
        SetServerInUse(&Server);
    else if (!Overdue)
        SetServerInUse(nullptr);
    return Started;
}

std::string UnansweredVideoStartText() { return UnansweredVideoStart; }
