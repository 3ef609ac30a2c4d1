/*
 * Runs the client's one TCP connection without blocking: host names are looked up on a worker
 * thread, while the socket's events are handled in PollNetwork. Each poll delivers a finished
 * lookup first and then at most one event of the socket, which goes through OnConnect, OnReceive
 * or OnClose to the handlers given to InitNetwork. Errors are turned into one set of numeric
 * codes; a failure while connecting to a login server moves on to the next one, other failures end
 * in a message box and the character list. The socket, the running lookup and the time-out live in
 * variables of this unit, and Disconnect deletes the socket even when one of its own methods is
 * the caller, so code that has called a handler checks the serial before it goes on. InitNetwork
 * comes first, and ConnectSocket needs a socket made by CreateSocket.
 */
#include "net/player_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "appstate/message_queue.h"
#include "foundation/error.h"
#include "foundation/program_error.h"
#include "foundation/text.h"
#include "foundation/web_host.h"
#include "net/account.h"
#include "net/connect_retry.h"
#include "net/connection_state.h"
#include "net/error_report.h"
#include "net/frame.h"
#include "net/host_data.h"
#include "platform/transfer_library.h"

namespace {
constexpr int DISCARD_CHUNK = 256;
constexpr int PLAYER_SOCKET_CHARACTER_LIST_SECONDS = 300;  // the character list closes itself after this time
// Holds the longest description with its code: at most 63 characters of a table text, a blank, the
// brackets and up to 11 characters for the number.
constexpr int SHORT_TEXT_SIZE = 100;

// The last thing that happened to PlayerSocket. ConnectSocket passes it to its check, so a report
// about a missing socket also tells how it went missing.
enum EPointerStatus : int {
    SOCKET_CREATED = 1,
    SOCKET_CREATION_FAILED = 2,
    SOCKET_CONNECT_FAILED = 3,
    SOCKET_DISCONNECTED = 4,
    NETWORK_STARTED = 5,
    NETWORK_ENDED = 6,
};

struct TErrnoCode {
    int Errno;
    int Code;
};

// The system's error numbers in the codes the error texts are written for.
constexpr TErrnoCode ERRNO_CODES[] = {
    {EINTR, 10004},        {EBADF, 10009},         {EACCES, 10013},       {EFAULT, 10014},       {EINVAL, 10022},
    {EMFILE, 10024},       {EAGAIN, 10035},        {EINPROGRESS, 10036},  {EALREADY, 10037},     {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},      {EPROTOTYPE, 10041},   {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
    {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},  {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},     {ENETUNREACH, 10051},   {ENETRESET, 10052},    {ECONNABORTED, 10053}, {ECONNRESET, 10054},
    {ENOBUFS, 10055},      {EISCONN, 10056},       {ENOTCONN, 10057},     {EPIPE, 10058},        {ESHUTDOWN, 10058},
    {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061},  {ENAMETOOLONG, 10063}, {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
    {ENOMEM, 8},
};
// Stands for every errno without a row in the table above, so a translated error is never 0, which
// the callers read as success or as an orderly close.
constexpr int SYSTEM_CALL_FAILURE = 10107;
constexpr int LOOKUP_NAME_UNKNOWN = 11001;
constexpr int LOOKUP_TRY_AGAIN = 11002;
constexpr int LOOKUP_FAILED = 11003;
constexpr int LOOKUP_NO_ADDRESS = 11004;

// Takes the first row that matches: ECONNREFUSED becomes 10061, which GetNetworkErrorText later
// shows as "Connection refused. (10061)".
int SocketErrorCode(int Errno) {
    for (const TErrnoCode& Entry : ERRNO_CODES) {
        if (Entry.Errno == Errno) return Entry.Code;
    }
    return SYSTEM_CALL_FAILURE;
}

// Errno counts only for EAI_SYSTEM, where getaddrinfo leaves the real cause in errno; the other
// results speak for themselves. The two guarded cases are not defined by every C library.
int LookupErrorCode(int Result, int Errno) {
    switch (Result) {
        case EAI_NONAME: return LOOKUP_NAME_UNKNOWN;
        case EAI_AGAIN: return LOOKUP_TRY_AGAIN;
#ifdef EAI_NODATA
        case EAI_NODATA: return LOOKUP_NO_ADDRESS;
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY: return LOOKUP_NO_ADDRESS;
#endif
        case EAI_MEMORY: return SocketErrorCode(ENOMEM);
        case EAI_SYSTEM: return SocketErrorCode(Errno);
        default: return LOOKUP_FAILED;
    }
}

struct TShortText {
    int Code;
    const char* Format;
};

// Codes whose short text differs from the general table's description.
constexpr TShortText SHORT_TEXTS[] = {
    {10022, "Invalid server address. (%d)"},
    {10049, "Invalid server address. (%d)"},
    {10040, "Connection error, message too long. (%d)"},
    {10061, "Connection refused. (%d)"},
    {10065, "Server is unreachable. (%d)"},
    {11001, "Server name does not exist. (%d)"},
    {11002, "Could not resolve server name, please try again later. (%d)"},
    {11004, "Could not resolve server name. (%d)"},
    {200002, "Disconnected from server. (%d)"},
    {200005, "Protocol mismatch or unknown error. (%d)"},
};

struct TErrorDescription {
    std::int32_t Code;
    char Text[64];
};

// 118 rows, searched in order; the last 23 are unused.
constexpr TErrorDescription ERROR_DESCRIPTIONS[118] = {
    {6, "Specified event object handle is invalid."},
    {8, "Insufficient memory available."},
    {87, "One or more parameters are invalid."},
    {995, "Overlapped operation aborted."},
    {996, "Overlapped I/O event object not in signaled state."},
    {997, "Overlapped operations will complete later."},
    {10004, "Interrupted function call."},
    {10009, "File handle is not valid."},
    {10013, "Permission denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files."},
    {10035, "Resource temporarily unavailable."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on nonsocket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Network dropped connection on reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send after socket shutdown."},
    {10059, "Too many references."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10062, "Cannot translate name."},
    {10063, "Name too long."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10066, "Directory not empty."},
    {10067, "Too many processes."},
    {10068, "User quota exceeded."},
    {10069, "Disk quota exceeded."},
    {10070, "Stale file handle reference."},
    {10071, "Item is remote."},
    {10091, "Network subsystem is unavailable."},
    {10092, "Winsock.dll version out of range."},
    {10093, "Successful WSAStartup not yet performed."},
    {10101, "Graceful shutdown in progress."},
    {10102, "No more results."},
    {10103, "Call has been cancelled."},
    {10104, "Procedure call table is invalid."},
    {10105, "Service provider is invalid."},
    {10106, "Service provider failed to initialize."},
    {10107, "System call failure."},
    {10108, "Service not found."},
    {10109, "Class type not found."},
    {10110, "No more results."},
    {10111, "Call was cancelled."},
    {10112, "Database query was refused."},
    {11001, "Host not found."},
    {11002, "Nonauthoritative host not found."},
    {11003, "This is a nonrecoverable error."},
    {11004, "Valid name, no data record of requested type."},
    {11005, "QOS receivers."},
    {11006, "QOS senders."},
    {11007, "No QOS senders."},
    {11008, "QOS no receivers."},
    {11009, "QOS request confirmed."},
    {11010, "QOS admission error."},
    {11011, "QOS policy failure."},
    {11012, "QOS bad style."},
    {11013, "QOS bad object."},
    {11014, "QOS traffic control error."},
    {11015, "QOS generic error."},
    {11016, "QOS service type error."},
    {11017, "QOS flowspec error."},
    {11018, "Invalid QOS provider buffer."},
    {11019, "Invalid QOS filter style."},
    {11020, "Invalid QOS filter type."},
    {11021, "Incorrect QOS filter count."},
    {11022, "Invalid QOS object length."},
    {11023, "Incorrect QOS flow count."},
    {11024, "Unrecognized QOS object."},
    {11025, "Invalid QOS policy object."},
    {11026, "Invalid QOS flow descriptor."},
    {11027, "Invalid QOS provider-specific flowspec."},
    {11028, "Invalid QOS provider-specific filterspec."},
    {11029, "Invalid QOS shape discard mode object."},
    {11030, "Invalid QOS shaping rate object."},
    {11031, "Reserved policy QOS element type."},
};

// The result of one host lookup, shared with the worker thread that fills it. A cancelled lookup's record is
// simply dropped here; the worker still writes into its own copy, which nobody reads.
struct THostLookup {
    // Guards the fields below. The worker takes it only to store the outcome, so DeliverHostLookup
    // does not wait for the name service.
    std::mutex Lock;
    bool Done = false;
    int ErrorCode = 0;
    std::array<std::uint8_t, 4> Address = {0, 0, 0, 0};
};

std::unique_ptr<CPlayerSocket> PlayerSocket;
// Tells sockets apart where a replacement may sit at the address of the one it replaced.
int PlayerSocketSerial = 0;
// Holds an EPointerStatus value.
int PlayerSocketPointerStatus = 0;
TNetworkHandlers Handlers;
// Null while no lookup is awaited. Dropping this pointer is the whole of a cancel, because the
// worker holds its own reference to the record.
std::shared_ptr<THostLookup> RunningLookup;
std::array<std::uint8_t, 4> ResolvedAddress = {0, 0, 0, 0};
// Calls of CheckConnectTimeout since the time-out was last set; a TimeoutLimit of 0 means that
// none is armed.
int TimeoutCounter = 0;
int TimeoutLimit = 0;

// Runs on the worker thread. The references are bound to the copies std::thread made of its
// arguments, so the name stays valid after the caller has returned.
void LookUpHost(const std::string& Hostname, const std::shared_ptr<THostLookup>& Lookup) {
    addrinfo Hints{};
    Hints.ai_family = AF_INET;
    Hints.ai_socktype = SOCK_STREAM;
    addrinfo* Result = nullptr;
    const int Status = getaddrinfo(Hostname.c_str(), nullptr, &Hints, &Result);
    // Read right after the call, before the lock or anything else can overwrite it.
    const int Errno = errno;
    std::lock_guard<std::mutex> Guard(Lookup->Lock);
    if (Status != 0 || Result == nullptr) {
        Lookup->ErrorCode = Status != 0 ? LookupErrorCode(Status, Errno) : LOOKUP_NO_ADDRESS;
    } else {
        const auto* Internet = reinterpret_cast<const sockaddr_in*>(Result->ai_addr);
        std::memcpy(Lookup->Address.data(), &Internet->sin_addr.s_addr, 4);
    }
    if (Result != nullptr) freeaddrinfo(Result);
    Lookup->Done = true;
}

// Answers the error code of a lookup that could not be started, else 0.
int StartHostLookup(const char* Hostname) {
    auto Lookup = std::make_shared<THostLookup>();
    try {
        // Detached because getaddrinfo cannot be interrupted: a cancel or the end of the network
        // must not wait for it.
        std::thread(LookUpHost, std::string(Hostname), Lookup).detach();
    } catch (const std::system_error& Failure) {
        return SocketErrorCode(Failure.code().value());
    }
    // Replaces the record of an earlier lookup, whose result is then no longer delivered.
    RunningLookup = Lookup;
    return 0;
}

void CancelHostLookup() { RunningLookup.reset(); }

// Brings the worker's result over to the polling thread, so the handler runs there and not on the
// worker.
void DeliverHostLookup() {
    if (RunningLookup == nullptr) return;
    int ErrorCode = 0;
    {
        std::lock_guard<std::mutex> Guard(RunningLookup->Lock);
        if (!RunningLookup->Done) return;
        ErrorCode = RunningLookup->ErrorCode;
        ResolvedAddress = RunningLookup->Address;
    }
    // The record goes only after the guard's block has ended, since the mutex lies inside it, and
    // before the handler runs: a handler that starts a new lookup would otherwise have it dropped
    // here.
    RunningLookup.reset();
    if (Handlers.HostLookupDone != nullptr) Handlers.HostLookupDone(ErrorCode);
}

// Whether the socket that was current under Serial still is: a handler may have ended it or started another.
bool StillCurrent(int Serial) { return PlayerSocket != nullptr && PlayerSocketSerial == Serial; }

void Call(TNetworkHandler Handler) {
    if (Handler != nullptr) Handler();
}

void PostConnectionFailed(int ErrorCode, int ErrorType) {
    auto Text = std::make_unique<char[]>(NETWORK_ERROR_TEXT_SIZE);
    GetNetworkErrorText(Text.get(), ErrorCode, ErrorType);
    PostControlMessage(MESSAGE_BOX, "Connection failed", Text.release());    // the message owns the text
}

void PostCharacterList() { PostControlMessage(SELECT_CHARACTER, PLAYER_SOCKET_CHARACTER_LIST_SECONDS, 0); }

// Treats the login states as one unbroken range of the enumeration, so the order of its values
// matters here.
bool InLoginPhase(EConnectionState State) { return In(State, RESOLVING_ADMIN, ADMIN_RECEIVED); }

// What a malformed or unexpected server message leads to: the connection ends, the error is reported, and the
// program carries on. A login server counts as failed like one that refused, so the walk moves on; a game
// server's failure is shown at once.
void EndConnectionOnBadMessage(const TMyException& Error) {
    // Has to be read first: the state is OFFLINE two lines further on and no longer tells login
    // from game.
    const bool LoginPhase = InLoginPhase(GetConnectionState());
    Disconnect(true);
    SetConnectionState(OFFLINE);
    ReportError(Error);
    if (LoginPhase) {
        ReportHostError(ERROR_PROTOCOL_MISMATCH);
        ConnectLoginServer();
        return;
    }
    PostConnectionFailed(ERROR_PROTOCOL_MISMATCH, ERROR_TYPE_GAME);
    PostCharacterList();
}

// A start of the transfer library that ran out of memory is told as such: the network settings have nothing to do
// with it.
[[noreturn]] void ThrowTransferLibraryFailure() {
    const TTransferStartFailure Failure = GetTransferStartFailure();
    if (Failure.OutOfMemory) {
        SetProgramErrorDetail(FATAL_SOCKET_LIBRARY, "Not enough memory to start the network library.",
                              "Olvek ran out of memory while it loaded and started the transfer library\n(" +
                                  Failure.Words +
                                  ").\n\nPlease close other programs, or raise the memory limit of this session\n"
                                  "(ulimit -v), then start Olvek again.");
    }
    // Thrown for other causes as well; only the out-of-memory case replaces the text shown with
    // it.
    throw FATAL_SOCKET_LIBRARY;
}

// Hands complete frames to the dispatcher; answers false when a bad message ended the connection.
bool DispatchFrames() {
    try {
        Call(Handlers.Received);
        return true;
    } catch (PROGRAM_ERROR) {
        // Errors that stop the program pass through untouched; only the faults of a message are
        // turned into a lost connection below.
        throw;
    } catch (const TMyException& Error) {
        EndConnectionOnBadMessage(Error);
    } catch (const std::exception& Error) {
        EndConnectionOnBadMessage(TMyException(__FILE__, __LINE__, "standard exception occurred", OLVEK_PAIRS(),
                                               std::string(Error.what())));
    }
    return false;
}
}  // namespace

CPlayerSocket::~CPlayerSocket() {
    // A failed create leaves -1 in Descriptor, and there is nothing to close then.
    if (Descriptor >= 0) ::close(Descriptor);
}

int CPlayerSocket::create() try {
    // Non-blocking, because connecting, sending and receiving all happen in the polling loop,
    // which must not stall. The drain loop in Disconnect relies on it too: a blocking read would
    // wait there for the peer.
    Descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (Descriptor >= 0) return 0;
    const int ErrorCode = SocketErrorCode(errno);
    CHECK_AS(ErrorCode != 0, "ErrorCode!=0");
    return ErrorCode;
} PASS_ON()

int CPlayerSocket::connect(const char* IPAddress, unsigned short Port) {
    sockaddr_in Target{};
    Target.sin_family = AF_INET;
    Target.sin_port = htons(Port);
    // Accepts only a dotted address, not a name; anything else gives 10022, shown as "Invalid
    // server address. (10022)".
    if (inet_pton(AF_INET, IPAddress, &Target.sin_addr) != 1) return SocketErrorCode(EINVAL);
    if (::connect(Descriptor, reinterpret_cast<const sockaddr*>(&Target), sizeof(Target)) == 0 ||
        errno == EINPROGRESS) {
        // Even a connect that completes at once is announced through poll, like every other.
        Connecting = true;
        // The code for "under way", which ConnectSocket counts as success. The outcome follows in
        // OnConnect.
        return ERROR_WOULD_BLOCK;
    }
    return SocketErrorCode(errno);
}

// Answers the bytes read, 0 when the peer has closed its side, and -1 for an error as well as for
// no data waiting; errno tells the last two apart.
int CPlayerSocket::Receive(void* Buffer, int Count) {
    const ssize_t Received = ::recv(Descriptor, Buffer, static_cast<std::size_t>(Count), 0);
    return Received < 0 ? -1 : static_cast<int>(Received);
}

void CPlayerSocket::Send(const std::uint8_t* Data, int Count) {
    // After a failure further data is dropped. The error waits for the next poll, which hands it
    // to OnClose, so the connection is not torn down inside the sender's own call.
    if (SendError != 0) return;
    int Sent = 0;
    // Sends directly only when nothing is queued; otherwise new bytes would overtake older ones.
    // While the connect is still running everything is queued.
    if (!Connecting && Unsent.empty()) {
        const ssize_t Result = ::send(Descriptor, Data, static_cast<std::size_t>(Count), MSG_NOSIGNAL);
        if (Result < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            SendError = SocketErrorCode(errno);
            return;
        }
        // A socket that takes nothing for now counts as 0 bytes sent. If it takes 60 of 100 bytes,
        // Sent is 60 and the last 40 are queued below.
        Sent = Result < 0 ? 0 : static_cast<int>(Result);
    }
    Unsent.insert(Unsent.end(), Data + Sent, Data + Count);
}

// Sends from the queue until it is empty or the socket refuses. A full socket answers 0 like a
// finished queue, and the rest stays for the next poll.
int CPlayerSocket::flush() {
    std::size_t Sent = 0;
    int ErrorCode = 0;
    while (Sent < Unsent.size()) {
        const ssize_t Result = ::send(Descriptor, Unsent.data() + Sent, Unsent.size() - Sent, MSG_NOSIGNAL);
        if (Result < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ErrorCode = SocketErrorCode(errno);
            break;
        }
        Sent += static_cast<std::size_t>(Result);
    }
    // Removes what was sent even when an error ended the loop, so no byte goes out twice.
    Unsent.erase(Unsent.begin(), Unsent.begin() + static_cast<std::ptrdiff_t>(Sent));
    return ErrorCode;
}

void CPlayerSocket::shutdownSending() { ::shutdown(Descriptor, SHUT_WR); }

void CPlayerSocket::shutdownBoth() { ::shutdown(Descriptor, SHUT_RDWR); }

// Handles what is ready without waiting and answers whether there was anything. Every call of
// OnConnect, OnClose or OnReceive is the last use of this object here, because each of them may
// delete it.
bool CPlayerSocket::poll() {
    if (SendError != 0) {
        OnClose(SendError);
        return true;
    }
    pollfd Entry{Descriptor, POLLIN, 0};
    // A running connect waits for POLLOUT alone, since a non-blocking connect reports its end,
    // good or bad, by the socket becoming writable. With bytes queued, the next line adds POLLIN
    // again, so sending does not hold up receiving.
    if (Connecting || !Unsent.empty()) Entry.events = POLLOUT;
    if (!Connecting) Entry.events |= POLLIN;
    if (::poll(&Entry, 1, 0) <= 0) return false;
    if (Connecting) {
        int Pending = 0;
        socklen_t Size = sizeof(Pending);
        ::getsockopt(Descriptor, SOL_SOCKET, SO_ERROR, &Pending, &Size);
        // Cleared before the call: the handler's first Send would otherwise only be queued, and
        // the object may be gone once the call returns.
        Connecting = false;
        OnConnect(Pending == 0 ? 0 : SocketErrorCode(Pending));
        return true;
    }
    if ((Entry.revents & POLLOUT) != 0) {
        const int ErrorCode = flush();
        if (ErrorCode != 0) {
            OnClose(ErrorCode);
            return true;
        }
    }
    // Only room for sending was reported, and the flush has already used it.
    if ((Entry.revents & (POLLIN | POLLERR | POLLHUP)) == 0) return true;
    std::uint8_t Probe = 0;
    // Looks at one byte without taking it, which tells data (1), the peer's orderly close (0) and
    // an error (-1) apart and leaves the data whole for receiveData.
    const ssize_t Peeked = ::recv(Descriptor, &Probe, 1, MSG_PEEK);
    if (Peeked > 0) {
        OnReceive(0);
    } else if (Peeked == 0) {
        OnClose(0);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        OnClose(SocketErrorCode(errno));
    }
    return true;
}

void CPlayerSocket::OnConnect(int nErrorCode) try {
    SetConnectTimeout(0);
    if (nErrorCode == 0) {
        ResetGameConnectionAttempts();
        // A login server that accepts and then stays silent is timed out like one that never answers.
        if (GetConnectionState() == CONNECTING_ADMIN) SetConnectTimeout(CONNECT_TIMEOUT_TICKS);
        Call(Handlers.Connected);
        return;
    }
    // A true answer means that the retry has taken over, so the failure is not shown to the
    // player.
    if (GetConnectionState() == CONNECTING_GAME && RetryGameServerConnection()) return;
    handleConnectionError(nErrorCode);
} PASS_ON(nErrorCode)

void CPlayerSocket::OnReceive(int nErrorCode) try {
    if (nErrorCode == 0) {
        receiveData(false);
    } else {
        handleConnectionError(nErrorCode);
    }
} PASS_ON(nErrorCode)

void CPlayerSocket::OnClose(int nErrorCode) try {
    // After an orderly close there may still be complete messages in the system's buffer, such as
    // the peer's last words. They are read and dispatched before the connection is given up.
    if (nErrorCode == 0) {
        const int Serial = PlayerSocketSerial;
        receiveData(true);
        // The frames read last may have ended this connection or started the next one, which stays undisturbed.
        if (!StillCurrent(Serial)) return;
    }
    Disconnect(false);    // deletes this socket
    if (nErrorCode != 0 && GetConnectionState() == CONNECTED_ADMIN) {
        // handleConnectionError chooses its login branch by CONNECTING_ADMIN. Setting the state
        // back makes a login connection that broke after it stood count like one that never came
        // about, and the next server is tried.
        SetConnectionState(CONNECTING_ADMIN);
        handleConnectionError(nErrorCode);
        return;
    }
    Call(Handlers.Closed);
} PASS_ON(nErrorCode)

void CPlayerSocket::handleConnectionError(int ErrorCode) try {
    if (ErrorCode == 0) return;
    // While connecting to a login server the error is recorded for that host and the walk
    // continues without a box. In other states the player gets the message and the character list,
    // and the client goes offline.
    if (GetConnectionState() == CONNECTING_ADMIN) {
        SetConnectTimeout(0);
        // The failed socket goes at once, even when no further server is left to replace it.
        Disconnect(false);
        SetConnectionState(OFFLINE);
        ReportHostError(ErrorCode);
        ConnectLoginServer();
        return;
    }
    PostConnectionFailed(ErrorCode, ERROR_TYPE_GAME);
    PostCharacterList();
    SetConnectionState(OFFLINE);
    Disconnect(false);
} PASS_ON(ErrorCode)

void CPlayerSocket::receiveData(bool ReadAll) try {
    // Remembered because the dispatcher may end this connection and start another, whose socket
    // can even lie at the same address; the number still differs.
    const int Serial = PlayerSocketSerial;
    for (;;) {
        const int NextToWrite = ReceivedByteCount();
        const int BufferSize = RECEIVE_BUFFER_SIZE - NextToWrite;
        // With a full buffer recv would be asked for 0 bytes and answer 0, which looks just like
        // the end of the stream.
        CHECK_AS(BufferSize > 0, "BufferSize>0", BufferSize, NextToWrite);
        const int Received = Receive(ReceiveBufferEnd(), BufferSize);
        // Close, error and "nothing yet" all end the reading quietly here. After a plain receive
        // the next poll peeks again and reports a close or an error.
        if (Received <= 0) return;
        if (AddReceivedBytes(Received)) {
            // Any complete frame is an answer: the login server is no longer silent.
            SetConnectTimeout(0);
            if (!DispatchFrames()) return;
        }
        // The dispatcher may have ended this connection or started another one.
        if (!ReadAll || GetConnectionState() == OFFLINE || !StillCurrent(Serial)) return;
    }
} PASS_ON(ReadAll)

void InitNetwork(const TNetworkHandlers& NewHandlers) try {
    // The transfer library is loaded and started on a thread of its own from the first poll on; a failure stops
    // the program at a later poll.
    StartTransferLibrary(CURL_GLOBAL_ALL);
    // From here on everything an earlier run may have left is put back: buffer, socket, lookup,
    // address and time-out.
    Handlers = NewHandlers;
    ResetReceiveBuffer();
    PlayerSocket.reset();
    PlayerSocketPointerStatus = NETWORK_STARTED;
    CancelHostLookup();
    ResolvedAddress = {0, 0, 0, 0};
    SetConnectTimeout(0);
    InitHostList();
} PASS_ON()

void ExitNetwork() {
    // Closed by the destructor alone: unlike Disconnect, this does not flush what is still queued.
    PlayerSocket.reset();
    PlayerSocketPointerStatus = NETWORK_ENDED;
    CancelHostLookup();
    EndTransferLibrary();
}

bool PollNetwork() try {
    if (PollTransferLibrary()) ThrowTransferLibraryFailure();
    // Before the socket, so a connect begun by the lookup's handler is already polled in the same
    // call. The answer covers the socket only; a delivered lookup alone does not make it true.
    DeliverHostLookup();
    return PlayerSocket != nullptr && PlayerSocket->poll();
}
PASS_ON()

int CreateSocket() try {
    if (PlayerSocket != nullptr) Disconnect(false);
    PlayerSocket = std::make_unique<CPlayerSocket>();
    // Counted up for every new socket, also for one whose create fails, so a remembered serial
    // never fits a later socket.
    ++PlayerSocketSerial;
    PlayerSocketPointerStatus = SOCKET_CREATED;
    const int ErrorCode = PlayerSocket->create();
    if (ErrorCode == 0) return 0;
    PlayerSocket.reset();
    PlayerSocketPointerStatus = SOCKET_CREATION_FAILED;
    SetConnectionState(OFFLINE);
    return ErrorCode;
} PASS_ON()

bool ResolveHost(const char* Hostname) try {
    CHECK_AS(Hostname != nullptr, "Hostname!=NULL");
    const int ErrorCode = StartHostLookup(Hostname);
    if (ErrorCode == 0) {
        // Limits the lookup too, since getaddrinfo may take much longer than a player will wait.
        // The result is delivered through HostLookupDone.
        SetConnectTimeout(CONNECT_TIMEOUT_TICKS);
        return true;
    }
    PostConnectionFailed(ErrorCode, ERROR_TYPE_LOGIN);
    SetConnectionState(OFFLINE);
    return false;
} PASS_ON()

std::array<std::uint8_t, 4> GetResolvedAddress() { return ResolvedAddress; }

// Answers 0 once the connect is under way, not once it stands. On failure the socket is already
// deleted and the state OFFLINE, and telling the player is left to the caller.
int ConnectSocket(const char* IPAddress, unsigned short Port, bool ArmTimeout) try {
    CHECK_AS(IPAddress != nullptr, "IPAddress!=NULL");
    CHECK_AS(PlayerSocket != nullptr, "PlayerSocket", PlayerSocketPointerStatus);
    const int errorcode = PlayerSocket->connect(IPAddress, Port);
    if (errorcode == 0 || errorcode == ERROR_WOULD_BLOCK) {
        // Bytes left from an earlier connection would otherwise be read as the start of this one's
        // first frame.
        ResetReceiveBuffer();
        if (ArmTimeout) SetConnectTimeout(CONNECT_TIMEOUT_TICKS);
        return 0;
    }
    PlayerSocket.reset();
    PlayerSocketPointerStatus = SOCKET_CONNECT_FAILED;
    SetConnectionState(OFFLINE);
    return errorcode;
} PASS_ON(Port)

void SetConnectTimeout(int Limit) {
    // Starts the count anew with every call; a limit of 0 or less switches the time-out off.
    TimeoutCounter = 0;
    TimeoutLimit = Limit > 0 ? Limit : 0;
}

bool CheckConnectTimeout() try {
    if (TimeoutLimit == 0) return false;
    // Each call is one tick, and the time-out strikes on the tick after the limit: with a limit of
    // 3, three calls answer false and the fourth acts.
    if (++TimeoutCounter <= TimeoutLimit) return false;
    // Switched off before anything else, because the calls below may arm a new one for the next
    // attempt.
    SetConnectTimeout(0);
    // A slow game server fails on its own; the login servers are not involved.
    if (GetConnectionState() == RESOLVING_GAME || GetConnectionState() == CONNECTING_GAME) {
        Disconnect(true);
        SetConnectionState(OFFLINE);
        TAccountManager& Account = TAccountManager::getInstance();
        if (Account.getActiveCharacter() != Account.charactersEnd()) {
            // Noted before ConnectGameServer runs, which goes by this record when it decides
            // between showing an error and trying the server.
            Account.getActiveCharacter()->GameServer.markBad(ERROR_TIMED_OUT);
        }
        ConnectGameServer();
        return true;
    }
    ReportHostError(ERROR_TIMED_OUT);
    // Has to come before the state is set to OFFLINE: without force, Disconnect cancels a lookup
    // only while the state still says that one is running.
    Disconnect(false);
    SetConnectionState(OFFLINE);
    ConnectLoginServer();
    return true;
} PASS_ON()

void Disconnect(bool force) try {
    const EConnectionState State = GetConnectionState();
    // In other states a lookup survives unless force is set, so replacing a socket does not by
    // itself stop a lookup.
    if (force || State == RESOLVING_ADMIN || State == RESOLVING_GAME) CancelHostLookup();
    // Also without a socket: the time-out of a cancelled lookup must not start a new walk later.
    SetConnectTimeout(0);
    if (PlayerSocket == nullptr) return;
    // Hand over what is still queued as far as the socket takes it, then drain the peer's last bytes.
    PlayerSocket->flush();
    PlayerSocket->shutdownSending();
    std::uint8_t Discard[DISCARD_CHUNK];
    // Ends at the first read that brings nothing, be it the peer's close, an error or merely an
    // empty buffer; it does not wait for more.
    while (PlayerSocket->Receive(Discard, DISCARD_CHUNK) > 0) {
    }
    PlayerSocket->shutdownBoth();
    PlayerSocket.reset();
    PlayerSocketPointerStatus = SOCKET_DISCONNECTED;
} PASS_ON(force)

void ShutdownSocket() {
    // Leaves the object in place, so the end of the connection is found by a later poll and goes
    // through OnClose like a close by the peer.
    if (PlayerSocket != nullptr) PlayerSocket->shutdownBoth();
}

void ConnectGameServer() try {
    TAccountManager& Account = TAccountManager::getInstance();
    const auto Character = Account.getActiveCharacter();
    if (Character == Account.charactersEnd()) {
        auto Text = std::make_unique<char[]>(NETWORK_ERROR_TEXT_SIZE);
        CopyBounded(Text.get(), "Invalid character. Can't connect to gameserver.", NETWORK_ERROR_TEXT_SIZE);
        PostControlMessage(MESSAGE_BOX, "Connection failed", Text.release());    // the message owns the text
        PostCharacterList();
        return;
    }
    // A reference, so the changes below stay in the character's record for the next attempt.
    THostData& Server = Character->GameServer;
    if (!Server.Enabled) {
        // A failed lookup or connect: shown with the character list, and the next pick of the character tries
        // the server afresh rather than showing the same box again.
        PostConnectionFailed(Server.LastError, ERROR_TYPE_GAME);
        PostCharacterList();
        Server.Enabled = true;
        Server.LastError = 0;
        return;
    }
    // This pass ends with the lookup; connecting takes another call, once the server's record has
    // an address.
    if (!Server.hasIPAddress()) {
        // The login connection ends here rather than at the connect: its close arriving during the lookup would
        // cancel the lookup and leave the client offline without a word.
        if (PlayerSocket != nullptr) Disconnect(false);
        // Set before ResolveHost, which puts the state to OFFLINE and shows the error itself if
        // the lookup cannot be started; the other way round that would be overwritten.
        SetConnectionState(RESOLVING_GAME);
        ResolveHost(Server.HostName.c_str());
        return;
    }
    SetConnectionState(CONNECTING_GAME);
    // Copied out because the address in the record is wiped a few lines below, before the connect
    // uses it.
    const std::string Address = Server.getIPAddressText();
    const std::uint16_t Port = Server.Port;
    // Looked up afresh before every connection, so a moved game server is found again.
    if (!Server.HostName.empty()) {
        Server.setIPAddress(0, 0, 0, 0);
        Server.LastError = 0;
        Server.Enabled = true;
    }
    int ErrorCode = CreateSocket();
    // Arms no time-out of its own. Both calls leave the state OFFLINE when they fail, so only the
    // message and the list remain to be done here.
    if (ErrorCode == 0) ErrorCode = ConnectSocket(Address.c_str(), Port, false);
    if (ErrorCode == 0) return;
    PostConnectionFailed(ErrorCode, ERROR_TYPE_GAME);
    PostCharacterList();
} PASS_ON()

void GetNetworkErrorText(char* Message, int ErrorCode, int ErrorType) try {
    CHECK_AS(Message != nullptr, "Message!=NULL");
    const char* Phase = nullptr;
    if (ErrorType == ERROR_TYPE_LOGIN) {
        Phase = "Cannot connect to a login server.\n\nError: %s\n\nAll login servers are offline. Check %s"
                "\nfor more information.\n\nFor more information take a look at the FAQs in the\nSupport section at %s.";
    } else if (ErrorType == ERROR_TYPE_GAME) {
        Phase = "Cannot connect to the game server.\n\nError: %s\n\nThe game server is offline. Check %s"
                "\nfor more information.\n\nFor more information take a look at the FAQs in the\nSupport section at %s.";
    } else {
        THROW_ERROR("unknown error type", "", ErrorType);
    }
    char Short[SHORT_TEXT_SIZE];
    FormatBounded(Short, sizeof(Short), "Network Error. (%d)", ErrorCode);
    bool Found = false;
    for (const TShortText& Entry : SHORT_TEXTS) {
        if (Entry.Code != ErrorCode) continue;
        FormatBounded(Short, sizeof(Short), Entry.Format, ErrorCode);
        Found = true;
        break;
    }
    for (const TErrorDescription& Entry : ERROR_DESCRIPTIONS) {
        // A code of 0 marks the unused rows at the end, so the search stops there; it also stops
        // at once when the first table had the text.
        if (Found || Entry.Code == 0) break;
        if (Entry.Code != ErrorCode) continue;
        FormatBounded(Short, sizeof(Short), "%s (%d)", Entry.Text, ErrorCode);
        Found = true;
    }
    FormatBounded(Message, NETWORK_ERROR_TEXT_SIZE, Phase, Short, GetOperatorWebHost(), GetOperatorWebHost());
} PASS_ON(ErrorCode, ErrorType)

CPlayerSocket* GetPlayerSocket() { return PlayerSocket.get(); }

bool PlayerSocketExists() { return PlayerSocket != nullptr; }

void SendOnPlayerSocket(const std::uint8_t* Data, int Count) {
    // Without a socket the data is dropped silently; callers that need to know ask
    // PlayerSocketExists first.
    if (PlayerSocket != nullptr) PlayerSocket->Send(Data, Count);
}
