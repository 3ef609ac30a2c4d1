#include "platform/display_choice.h"

#include <SDL.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// A connection being made: a server that neither takes nor refuses it within the bound, or a termination signal,
// counts as none answering.
bool Connected(int Socket) {
    return WaitForDescriptor(Socket, EDescriptorReadiness::WRITABLE, X_SERVER_ANSWER_MILLISECONDS) ==
           EDescriptorWait::READY;
}

int ConnectedSocket(const sockaddr* Address, socklen_t Length, int Family) {
    const int Socket = socket(Family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Socket < 0) return -1;
    if (connect(Socket, Address, Length) == 0) return Socket;
    int Failure = 0;
    socklen_t Size = sizeof Failure;
    if (errno == EINPROGRESS && Connected(Socket) &&
        getsockopt(Socket, SOL_SOCKET, SO_ERROR, &Failure, &Size) == 0 && Failure == 0)
        return Socket;
    close(Socket);
    return -1;
}

// A connection to the X server of Address, as Xlib makes it; -1 where none answers.
int ConnectToXServer(const TDisplayAddress& Address) {
    if (Address.Host.empty()) {
        const std::string Path = "/tmp/.X11-unix/X" + Address.Number;
        for (const bool Abstract : {true, false}) {
            sockaddr_un Local{};
            Local.sun_family = AF_UNIX;
            const std::size_t At = Abstract ? 1 : 0;
            std::memcpy(Local.sun_path + At, Path.c_str(), Path.size());
            const socklen_t Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + At + Path.size());
            if (const int Socket = ConnectedSocket(reinterpret_cast<sockaddr*>(&Local), Length, AF_UNIX); Socket >= 0)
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
    for (addrinfo* Entry = Found; Entry != nullptr && Socket < 0; Entry = Entry->ai_next)
        Socket = ConnectedSocket(Entry->ai_addr, Entry->ai_addrlen, Entry->ai_family);
    freeaddrinfo(Found);
    return Socket;
}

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

bool StartVideoSystem(std::string& Said) {
    Said.clear();
    std::fflush(stderr);
    const int Kept = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int Memory = memfd_create("olvek-video-start", MFD_CLOEXEC);
    const bool Capturing = Kept >= 0 && Memory >= 0 && dup2(Memory, STDERR_FILENO) == STDERR_FILENO;
    const bool Started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (Capturing) {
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
    }
    if (Kept >= 0) close(Kept);
    if (Memory >= 0) close(Memory);
    return Started;
}
