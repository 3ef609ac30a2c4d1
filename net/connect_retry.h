// Game-server connects that failed in a row, and the next attempt after one, at once or after a wait the player
// sees.
#pragma once

// Game-server connects that failed in a row.
extern int FailedConnectAttempts;

// Asked after a failed game-server connect: true when another attempt has been scheduled, false when the attempts
// are used up and the failure is to be reported.
bool RetryGameServerConnection();
// After every successful connect.
void ResetGameConnectionAttempts();
