#include "platform/display_choice.h"

#include <SDL.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
// SDL's names, in the order SDL itself tries them.
constexpr const char* DISPLAY_DRIVERS = "x11,wayland,KMSDRM";

std::string DisplayTried(const char* What, const char* Variable) {
    const char* Value = SDL_getenv(Variable);
    if (Value == nullptr || *Value == 0) return std::string(What) + " (" + Variable + " is not set)";
    return std::string(What) + " at " + Variable + "=" + Value;
}

// How long the X server may take to take and answer the connection asked for below.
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

bool WaitFor(int Socket, short Events) {
    pollfd Ready{Socket, Events, 0};
    int Result;
    while ((Result = poll(&Ready, 1, X_SERVER_ANSWER_MILLISECONDS)) < 0 && errno == EINTR) {
    }
    return Result == 1 && (Ready.revents & Events) != 0;
}

int ConnectedSocket(const sockaddr* Address, socklen_t Length, int Family) {
    const int Socket = socket(Family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Socket < 0) return -1;
    if (connect(Socket, Address, Length) == 0) return Socket;
    int Failure = 0;
    socklen_t Size = sizeof Failure;
    if (errno == EINPROGRESS && WaitFor(Socket, POLLOUT) &&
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

// The cookie Xlib would send to the server of Address: the first MIT-MAGIC-COOKIE-1 of its number in XAUTHORITY
// (or ~/.Xauthority) for this machine or any; empty where there is none.
std::string XAuthorityCookie(const TDisplayAddress& Address) {
    constexpr std::uint16_t FAMILY_LOCAL = 256, FAMILY_WILD = 65535;
    const char* File = SDL_getenv("XAUTHORITY");
    const char* Home = SDL_getenv("HOME");
    const std::string Path = File != nullptr && *File != 0 ? File
                             : Home != nullptr             ? std::string(Home) + "/.Xauthority"
                                                           : "";
    std::ifstream Stream(Path, std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
    char Host[256] = {};
    gethostname(Host, sizeof Host - 1);
    std::size_t At = 0;
    const auto Field = [&](std::string& Value) {
        if (Bytes.size() - At < 2) return false;
        const std::size_t Length =
            (static_cast<unsigned char>(Bytes[At]) << 8) | static_cast<unsigned char>(Bytes[At + 1]);
        At += 2;
        if (Bytes.size() - At < Length) return false;
        Value.assign(Bytes, At, Length);
        At += Length;
        return true;
    };
    while (Bytes.size() - At >= 2) {
        const std::uint16_t Family = static_cast<std::uint16_t>((static_cast<unsigned char>(Bytes[At]) << 8) |
                                                                static_cast<unsigned char>(Bytes[At + 1]));
        At += 2;
        std::string Machine, Number, Name, Data;
        if (!Field(Machine) || !Field(Number) || !Field(Name) || !Field(Data)) break;
        const bool ThisMachine =
            Family == FAMILY_WILD ||
            (Address.Host.empty() ? Family == FAMILY_LOCAL && Machine == Host : Family != FAMILY_LOCAL);
        if (ThisMachine && Number == Address.Number && Name == "MIT-MAGIC-COOKIE-1") return Data;
    }
    return {};
}

void AppendPadded(std::string& Request, const std::string& Part) {
    Request += Part;
    Request.append((4 - Part.size() % 4) % 4, '\0');
}

// Where an X server answers at DISPLAY and refuses the connection Xlib would make: its reason; empty otherwise.
std::string XServerRefusal(const TDisplayAddress& Address) {
    const int Socket = ConnectToXServer(Address);
    if (Socket < 0) return {};
    const std::string Cookie = XAuthorityCookie(Address);
    const std::string Name = Cookie.empty() ? "" : "MIT-MAGIC-COOKIE-1";
    // The connection's opening, little-endian: protocol 11.0 and the authorisation.
    std::string Request = {'l', 0, 11, 0, 0, 0, static_cast<char>(Name.size()), 0, static_cast<char>(Cookie.size()),
                           0,   0, 0};
    AppendPadded(Request, Name);
    AppendPadded(Request, Cookie);
    std::string Reason;
    if (send(Socket, Request.data(), Request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Request.size())) {
        // Status (0 refused, 1 accepted, 2 more authentication wanted), the reason's length, the version, and the
        // length of the rest in units of four bytes, the reason first in it.
        std::string Answer;
        char Buffer[512];
        while (Answer.size() < 8 + 4 * 255 && WaitFor(Socket, POLLIN)) {
            const ssize_t Read = recv(Socket, Buffer, sizeof Buffer, 0);
            if (Read <= 0) break;
            Answer.append(Buffer, static_cast<std::size_t>(Read));
            if (Answer.size() >= 8 && Answer[0] == 1) break;
            if (Answer.size() >= 8) {
                const std::size_t Rest =
                    4 * ((static_cast<unsigned char>(Answer[7]) << 8) | static_cast<unsigned char>(Answer[6]));
                if (Answer.size() >= 8 + Rest) break;
            }
        }
        if (Answer.size() >= 8 && Answer[0] != 1) {
            const std::size_t Length = Answer[0] == 0 ? static_cast<unsigned char>(Answer[1]) : Answer.size() - 8;
            Reason = Answer.substr(8, Length);
            while (!Reason.empty() && (Reason.back() == '\n' || Reason.back() == '\0' || Reason.back() == ' '))
                Reason.pop_back();
            if (Reason.empty()) Reason = "no reason given";
        }
    }
    close(Socket);
    return Reason;
}

// "the X server at DISPLAY=... refused the connection: reason" where it did; empty otherwise.
std::string RefusedDisplayText() {
    const char* Display = SDL_getenv("DISPLAY");
    TDisplayAddress Address;
    if (Display == nullptr || !ParseDisplay(Display, Address)) return {};
    const std::string Reason = XServerRefusal(Address);
    if (Reason.empty()) return {};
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

std::string NoDisplayText() {
    if (const std::string Refused = RefusedDisplayText(); !Refused.empty())
        return "T" + Refused.substr(1) +
               ". Let this user in on that display (its session's XAUTHORITY file, or xhost), or start "
               "Olvek in that desktop session.";
    return "No display found. Tried " + DisplayTried("the X server", "DISPLAY") + ", " +
           DisplayTried("a Wayland compositor", "WAYLAND_DISPLAY") +
           " and the console's graphics device (KMSDRM). Start Olvek in a desktop session, or name a video driver "
           "in SDL_VIDEODRIVER.";
}

std::string NamedDriverFailureText(const std::string& Reason) {
    const char* Named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string Driver = Named != nullptr ? Named : "";
    std::string Why = Reason.empty() ? "no reason given" : Reason;
    // SDL says only that the driver is not available where the X server refused it.
    if (SDL_strcasestr(Driver.c_str(), "x11") != nullptr) {
        if (const std::string Refused = RefusedDisplayText(); !Refused.empty()) Why = Refused;
    }
    if (!Why.empty() && Why.back() != '.') Why += '.';
    return "The video driver named in SDL_VIDEODRIVER, \"" + Driver + "\", cannot start: " + Why +
           " Name one that runs here (x11 for an X server, wayland for a Wayland compositor, KMSDRM for the console's "
           "graphics device), or leave SDL_VIDEODRIVER unset to let Olvek find the display.";
}
