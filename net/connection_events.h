// The control layer's reactions to the network layer's host lookups, and the relogin that a running game may ask
// for.
#pragma once
#include <cstdint>

// A relogin was asked for while connected: the next close of the connection reconnects instead of staying
// offline; a running game only until ReloginDeadline (milliseconds of GetMilliseconds).
extern bool ReloginPending;
extern std::int32_t ReloginDeadline;

constexpr int RELOGIN_MILLISECONDS = 5000;

// The end of a host lookup (ErrorCode 0 on success): connects to the looked-up server or moves on.
void HandleHostLookupDone(int ErrorCode);
// Asks for a relogin when the current connection closes.
void RequestRelogin();
