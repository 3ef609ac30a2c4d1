/*
 * Encodes the player's steps, stops and turns as byte messages and passes them to a single
 * replaceable sender; while none is set, messages are dropped. InstallWalkMessageSender sets the
 * one that writes packets. SendGoPath reads the step queue, so the queue must be filled before the
 * call.
 */
#include "net/walk_messages.h"

#include <utility>

#include "foundation/error.h"
#include "net/frame.h"
#include "world/player_walk.h"

namespace {
TClientMessageSender MessageSender;

// Indexed by step code; 0 for codes without a message.
constexpr int SINGLE_STEP_MESSAGES[] = {0,       CGOEAST,      CGONORTHEAST, CGONORTH,    CGONORTHWEST,
                                        CGOWEST, CGOSOUTHWEST, CGOSOUTH,     CGOSOUTHEAST};

void SendMessage(std::vector<std::uint8_t> Message) {
    if (MessageSender) MessageSender(Message);
}
}  // namespace

void SetClientMessageSender(TClientMessageSender Sender) { MessageSender = std::move(Sender); }

void InstallWalkMessageSender() {
    SetClientMessageSender([](const std::vector<std::uint8_t>& Message) {
        // The first byte opens the packet, and front() on an empty vector would be undefined.
        if (Message.empty()) return;
        BeginPacket(Message.front());
        for (std::size_t Index = 1; Index < Message.size(); ++Index) PutByte(Message[Index]);
        SendPacket(true);
    });
}

void SendGoPath() try {
    const int Steps = PlayerStepCount;
    CHECK_AS(Steps > 0, "Steps>0", Steps);
    if (Steps == 1) {
        const int Code = GetPlayerStep(0);
        // Guards the table lookup below: a code outside this range sends nothing.
        if (!In(Code, STEP_EAST, STEP_SOUTHEAST)) return;
        SendMessage({static_cast<std::uint8_t>(SINGLE_STEP_MESSAGES[Code])});
        return;
    }
    // Type, count, then one byte per step: three steps make five bytes.
    std::vector<std::uint8_t> Message{CGOPATH, static_cast<std::uint8_t>(Steps)};
    for (int i = 0; i < Steps; ++i) Message.push_back(static_cast<std::uint8_t>(GetPlayerStep(i)));
    SendMessage(std::move(Message));
}
PASS_ON()

void SendStopWalking() try { SendMessage({CSTOPWALKING}); }
PASS_ON()

void SendTurnNorth() try { SendMessage({CTURNNORTH}); }
PASS_ON()

void SendTurnEast() try { SendMessage({CTURNEAST}); }
PASS_ON()

void SendTurnSouth() try { SendMessage({CTURNSOUTH}); }
PASS_ON()

void SendTurnWest() try { SendMessage({CTURNWEST}); }
PASS_ON()
void SendClientMessage(const std::vector<std::uint8_t>& Message) { SendMessage(Message); }
