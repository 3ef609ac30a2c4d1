// The control layer's reactions to the network layer's host lookups and failed game-server connects.
#pragma once

// The end of a host lookup (ErrorCode 0 on success): connects to the looked-up server or moves on.
void HandleHostLookupDone(int ErrorCode);

// Asked after a failed game-server connect: true when another attempt has been scheduled.
bool RetryGameConnection(int ErrorCode);
// After every successful connect.
void ResetGameConnectionAttempts();
