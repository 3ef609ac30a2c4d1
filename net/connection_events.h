// The control layer's reactions to the network layer's host lookups and failed game-server connects, and the
// relogin that a running game may ask for.
#pragma once
#include <cstdint>

// Game-server connects that failed in a row.
extern int FailedConnectAttempts;
// A relogin was asked for while connected: the next close of the connection reconnects instead of staying
// offline; a running game only until ReloginDeadline (milliseconds of GetMilliseconds).
extern bool ReloginPending;
extern std::int32_t ReloginDeadline;

constexpr int RELOGIN_MILLISECONDS = 5000;

// The end of a host lookup (ErrorCode 0 on success): connects to the looked-up server or moves on.
void HandleHostLookupDone(int ErrorCode);

// Asked after a failed game-server connect: true when another attempt has been scheduled, false when the attempts
// are used up and the failure is to be reported.
bool RetryGameServerConnection();
// After every successful connect.
void ResetGameConnectionAttempts();
// Asks for a relogin when the current connection closes.
void RequestRelogin();
