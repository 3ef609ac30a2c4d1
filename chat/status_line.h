// The status line: one text shown below the centre of the game window for five seconds.
#pragma once

constexpr int STATUSMESSAGE_LENGTH = 512;

// Null clears the line. Callers pass fewer than STATUSMESSAGE_LENGTH characters; a longer text is cut to fit.
void SetStatusMessage(const char* Message);
// The 100 ms timer step; answers whether the line ran out on it.
bool ExpireStatusMessage();

const char* GetStatusMessage();
// Ticks of 100 ms left; the line shows while this is above 0.
int GetStatusMessageTicks();
