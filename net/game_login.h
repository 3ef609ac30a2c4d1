// The game server's replies on the way into the world: the challenge, login errors, advice and the waiting list,
// the login success with the game constants, the pending state, world entry, the server's ping and death.
#pragma once
#include <cstdint>
#include <string>

enum : int { DEATH_PLAIN = 0, DEATH_REDUCED = 1, DEATH_BLESSED = 2, DEATH_FREE = 3 };
constexpr int NO_PENALTY_REDUCTION = 100;

extern bool CanReportBugs;
extern bool PvPFramesAllowed;
extern bool ExpertPvPAllowed;

void ReceivePendingStateEntered();
void ReceiveWorldEntered();
void ReceiveLoginError();
void ReceiveLoginAdvice();
void ReceiveLoginWait();
void ReceiveLoginSuccess();
void ReceivePing();
void ReceiveLoginChallenge(std::uint32_t& Timestamp, std::uint8_t& RandomNumber);
void ReceiveDead();
