#include "platform/display_choice.h"

#include <SDL.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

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

struct TDisplayAddress {
    std::string Host;  // empty for this machine's own server, reached through its socket
    std::string Number;
};

// DISPLAY's "[host]:number[.screen]"; false for anything else.
bool ParseDisplay(const std::string& Display, TDisplayAddress& Address) {
    const std::size_t Colon = Display.rfind(':');
    if (Colon == std::string::npos) return false;
    Address.Host = Display.substr(0, Colon);
    if (Address.Host == "unix") Address.Host.clear();
    const std::size_t Dot = Display.find('.', Colon);
    Address.Number = Display.substr(Colon + 1, Dot == std::string::npos ? std::string::npos : Dot - Colon - 1);
    return !Address.Number.empty() && Address.Number.find_first_not_of("0123456789") == std::string::npos &&
           Address.Host.find('/') == std::string::npos;
}

// A connection made to Address within BoundMilliseconds: the socket, or -1 with Overdue telling whether the server
// neither took nor refused it in time (a termination signal counts as time run out).
int ConnectWithin(const sockaddr* Address, socklen_t Length, int Family, int BoundMilliseconds, bool& Overdue) {
    const int Socket = socket(Family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Socket < 0) return -1;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BoundMilliseconds);
    const auto Left = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    for (;;) {
        if (connect(Socket, Address, Length) == 0) return Socket;
        // A local server whose queue of connections to take is full refuses a connection that does not wait: one
        // that takes none (stopped) stays so, one that is busy takes them soon.
        if (errno != EAGAIN || Family != AF_UNIX) break;
        if (Left() == 0 || TerminationRequested()) {
            Overdue = true;
            close(Socket);
            return -1;
        }
        SleepMilliseconds(20);
    }
    int Failure = 0;
    socklen_t Size = sizeof Failure;
    if (errno == EINPROGRESS) {
        const EDescriptorWait Wait = WaitForDescriptor(Socket, EDescriptorReadiness::WRITABLE, Left());
        if (Wait == EDescriptorWait::OVERDUE || Wait == EDescriptorWait::TERMINATION) Overdue = true;
        if (Wait == EDescriptorWait::READY && getsockopt(Socket, SOL_SOCKET, SO_ERROR, &Failure, &Size) == 0 &&
            Failure == 0)
            return Socket;
    }
    close(Socket);
    return -1;
}

// A connection to the X server of Address, as Xlib makes it; -1 where none is made within the bound.
int ConnectToXServer(const TDisplayAddress& Address, int BoundMilliseconds, bool& Overdue) {
    if (Address.Host.empty()) {
        const std::string Path = "/tmp/.X11-unix/X" + Address.Number;
        for (const bool Abstract : {true, false}) {
            sockaddr_un Local{};
            Local.sun_family = AF_UNIX;
            const std::size_t At = Abstract ? 1 : 0;
            std::memcpy(Local.sun_path + At, Path.c_str(), Path.size());
            const socklen_t Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + At + Path.size());
            if (const int Socket =
                    ConnectWithin(reinterpret_cast<sockaddr*>(&Local), Length, AF_UNIX, BoundMilliseconds, Overdue);
                Socket >= 0 || Overdue)
                return Socket;
        }
        return -1;
    }
    addrinfo Wanted{};
    Wanted.ai_socktype = SOCK_STREAM;
    addrinfo* Found = nullptr;
    const std::string Port = std::to_string(6000 + std::stoi(Address.Number));
    if (getaddrinfo(Address.Host.c_str(), Port.c_str(), &Wanted, &Found) != 0) return -1;
    int Socket = -1;
    for (addrinfo* Entry = Found; Entry != nullptr && Socket < 0 && !Overdue; Entry = Entry->ai_next)
        Socket = ConnectWithin(Entry->ai_addr, Entry->ai_addrlen, Entry->ai_family, BoundMilliseconds, Overdue);
    freeaddrinfo(Found);
    return Socket;
}

int ConnectToXServer(const TDisplayAddress& Address) {
    bool Overdue = false;
    return ConnectToXServer(Address, X_SERVER_ANSWER_MILLISECONDS, Overdue);
}

// A display server the program's window may go to, as the display libraries find it from the environment.
struct TDisplayServer {
    bool Wayland = false;
    std::string Name;  // DISPLAY's or WAYLAND_DISPLAY's value
    TDisplayAddress XAddress;
    std::string WaylandPath;  // the compositor's socket
};

// How long a display server may take to answer a new connection. One on this machine answers within milliseconds, a
// forwarded one within a few round trips; one that takes the connection and then says nothing for this long is
// stopped, frozen or cut off, and the display libraries would wait for it without end.
constexpr int DISPLAY_ANSWER_MILLISECONDS = 5000;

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

enum class EServerAnswer { ANSWERED, SILENT, UNREACHABLE, TERMINATION };

// Opens a connection of its own to Server and asks for the first thing the protocol answers (an X server's reply to
// the connection's setup, a compositor's to a wl_display.sync), within BoundMilliseconds. Any answer counts, a
// refusal of this connection too: the server runs. SignalsEnd as for WaitForDescriptor.
EServerAnswer AskServer(const TDisplayServer& Server, int BoundMilliseconds, bool SignalsEnd) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BoundMilliseconds);
    bool Overdue = false;
    int Socket = -1;
    if (Server.Wayland) {
        sockaddr_un Local{};
        Local.sun_family = AF_UNIX;
        std::memcpy(Local.sun_path, Server.WaylandPath.c_str(), Server.WaylandPath.size());
        Socket = ConnectWithin(reinterpret_cast<sockaddr*>(&Local), sizeof Local, AF_UNIX, BoundMilliseconds, Overdue);
    } else {
        Socket = ConnectToXServer(Server.XAddress, BoundMilliseconds, Overdue);
    }
    if (Socket < 0)
        return Overdue ? (SignalsEnd && TerminationRequested() ? EServerAnswer::TERMINATION : EServerAnswer::SILENT)
                       : EServerAnswer::UNREACHABLE;
    // X: byte order (little end first), protocol 0.0, no authorisation, which every X server refuses with a reply: a
    // connection it took for a client (protocol 11.0) would, as its only client, make it reset once closed, and the
    // reset drops the connections it accepted meanwhile, the program's own made right after this one among them.
    // Wayland: the display object (1) asks for a sync (request 0, 12 bytes) with a new callback object (2); both in
    // the order of this machine's words.
    static constexpr std::uint8_t X_SETUP[12] = {'l', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::uint32_t WaylandSync[3] = {1, 12u << 16, 2};
    const void* Question = Server.Wayland ? static_cast<const void*>(WaylandSync) : X_SETUP;
    EServerAnswer Answer = EServerAnswer::UNREACHABLE;
    if (send(Socket, Question, 12, MSG_NOSIGNAL) == 12) {
        const int Left = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now())
                   .count()));
        const EDescriptorWait Wait = WaitForDescriptor(Socket, EDescriptorReadiness::READABLE, Left, SignalsEnd);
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
        switch (AskServer(Server, DISPLAY_ANSWER_MILLISECONDS, true)) {
            case EServerAnswer::ANSWERED:
            case EServerAnswer::TERMINATION:
                return {};
            case EServerAnswer::UNREACHABLE:
                SetServerInUse(nullptr);
                continue;
            case EServerAnswer::SILENT:
                break;
        }
        FoundSilent.store(true);
        const std::string Seconds = std::to_string(DISPLAY_ANSWER_MILLISECONDS / 1000);
        return Server.Wayland
                   ? "The Wayland compositor at WAYLAND_DISPLAY=" + Server.Name +
                         " did not answer the connection within " + Seconds +
                         " seconds: it is stopped or frozen. Wake or restart that compositor (a stopped one goes on "
                         "after kill -CONT), or start Olvek on a display that answers."
                   : "The X server at DISPLAY=" + Server.Name + " did not answer the connection within " + Seconds +
                         " seconds: it is stopped or frozen, or the display is forwarded from a machine that no "
                         "longer answers. Wake or restart that X server (a stopped one goes on after kill -CONT), or "
                         "start Olvek on a display that answers.";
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
    switch (AskServer(Server, BoundMilliseconds, false)) {
        case EServerAnswer::ANSWERED:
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
    const bool Started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    Said = EndCapture();
    // The server SDL connected to, for the watch: x11 and wayland are the drivers that have one.
    const char* Driver = Started ? SDL_GetCurrentVideoDriver() : nullptr;
    TDisplayServer Server;
    if (Driver != nullptr && IsDriver(Driver, "x11") && NamedXServer(Server))
        SetServerInUse(&Server);
    else if (Driver != nullptr && IsDriver(Driver, "wayland") && NamedCompositor(Server))
        SetServerInUse(&Server);
    else
        SetServerInUse(nullptr);
    return Started;
}
