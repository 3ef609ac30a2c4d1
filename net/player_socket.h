// The one connection to a login or game server: a non-blocking socket polled from the main loop, the host lookup
// on a worker thread, the connect time-out, and the texts of network errors.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

constexpr int NETWORK_ERROR_TEXT_SIZE = 1024;
constexpr int ERROR_TYPE_LOGIN = 1;
constexpr int ERROR_TYPE_GAME = 2;
// Error codes are those of the socket layer the servers' protocol grew up with, plus two of the program's own.
constexpr int ERROR_WOULD_BLOCK = 10035;
constexpr int ERROR_TIMED_OUT = 10060;
constexpr int ERROR_CONNECTION_CLOSED = 200002;
constexpr int ERROR_PROTOCOL_MISMATCH = 200005;
constexpr int CONNECT_TIMEOUT_TICKS = 150;    // ticks of 100 ms

using TNetworkHandler = void (*)();
using THostLookupHandler = void (*)(int ErrorCode);

// The control layer's reactions; each is called on the main thread from PollNetwork.
struct TNetworkHandlers {
    TNetworkHandler Connected = nullptr;
    TNetworkHandler Received = nullptr;
    TNetworkHandler Closed = nullptr;
    THostLookupHandler HostLookupDone = nullptr;
};

class CPlayerSocket {
public:
    CPlayerSocket() = default;
    CPlayerSocket(const CPlayerSocket&) = delete;
    CPlayerSocket& operator=(const CPlayerSocket&) = delete;
    ~CPlayerSocket();

    int create();    // error code, 0 on success
    int connect(const char* IPAddress, unsigned short Port);    // ERROR_WOULD_BLOCK while in progress
    int Receive(void* Buffer, int Count);    // bytes read, 0 when the peer closed, -1 on failure or nothing there
    // Sends what the socket takes now and queues the rest; a hard error is reported by the next poll.
    void Send(const std::uint8_t* Data, int Count);
    void shutdownSending();
    void shutdownBoth();
    int unsentBytes() const { return static_cast<int>(Unsent.size()); }
    int flush();    // sends what the socket takes of the queue; error code of a hard failure, else 0

    // Gives at most one notification; the socket may be gone afterwards. False when the socket had nothing to do.
    bool poll();

    void OnConnect(int nErrorCode);
    void OnReceive(int nErrorCode);
    void OnClose(int nErrorCode);
    // Touches no socket: the one it reports on may be deleted already.
    static void handleConnectionError(int ErrorCode);
    void receiveData(bool ReadAll);

private:
    int Descriptor = -1;
    bool Connecting = false;
    std::vector<std::uint8_t> Unsent;
    int SendError = 0;
};

void InitNetwork(const TNetworkHandlers& Handlers);
void ExitNetwork();
// The main loop's share of the network: delivers a finished host lookup, then one socket notification. False when
// the socket had nothing to do.
bool PollNetwork();

int CreateSocket();
bool ResolveHost(const char* Hostname);
std::array<std::uint8_t, 4> GetResolvedAddress();
int ConnectSocket(const char* IPAddress, unsigned short Port, bool ArmTimeout);
void SetConnectTimeout(int Limit);
// The 100 ms timer step of a connection being made; answers whether the time ran out on it.
bool CheckConnectTimeout();
void Disconnect(bool force);
void ShutdownSocket();
void ConnectGameServer();
void GetNetworkErrorText(char* Message, int ErrorCode, int ErrorType);

CPlayerSocket* GetPlayerSocket();    // null without a connection
bool PlayerSocketExists();
void SendOnPlayerSocket(const std::uint8_t* Data, int Count);
