// The player's walk messages to the game server: the step queue, the stop of a running walk and the turns.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "net/message_types.h"

// Each message (its type byte first, then its fields) is handed to the sender installed here; without one it goes
// nowhere. Tests install their own.
using TClientMessageSender = std::function<void(const std::vector<std::uint8_t>& Message)>;
void SetClientMessageSender(TClientMessageSender Sender);
// The control layer's start installs this sender: every message goes to the game server as one frame.
void InstallWalkMessageSender();
// Hands one message to the installed sender.
void SendClientMessage(const std::vector<std::uint8_t>& Message);

// One queued step goes as the single-step message of its direction, more as one path message.
void SendGoPath();
void SendStopWalking();
// The player turns on the spot; no payload.
void SendTurnNorth();
void SendTurnEast();
void SendTurnSouth();
void SendTurnWest();
