// Small messages of the running session to the game server: asking for, joining and leaving chat channels, ending
// the conversation with NPCs and cancelling the current action. They go through the same sender as the walk messages.
#pragma once
#include <cstdint>

void SendRequestChannels();
void SendJoinChannel(int ChannelID);   // a 16-bit channel id
void SendLeaveChannel(int ChannelID);  // a 16-bit channel id
void SendCloseNPCChannel();
void SendCancel();
