// Small messages of the running session to the game server: joining a chat channel and cancelling the current
// action. They go through the same sender as the walk messages.
#pragma once
#include <cstdint>

void SendJoinChannel(int ChannelID);  // a 16-bit channel id
void SendCancel();
