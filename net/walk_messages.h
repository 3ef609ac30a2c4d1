// The player's walk messages to the game server: the step queue, and the stop of a running walk.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "net/message_types.h"

// Until the frame layer exists, each message (its type byte first, then its fields) is handed to the sender
// installed here; without one it goes nowhere.
using TClientMessageSender = std::function<void(const std::vector<std::uint8_t>& Message)>;
void SetClientMessageSender(TClientMessageSender Sender);
// Hands one message to the installed sender.
void SendClientMessage(const std::vector<std::uint8_t>& Message);

// One queued step goes as the single-step message of its direction, more as one path message.
void SendGoPath();
void SendStopWalking();
