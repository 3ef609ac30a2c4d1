// Server messages about the player's own character: premium, vocation, points, experience, skills, conditions,
// blessings, cooldowns, targets, refused steps and the unjustified-kill counters.
#pragma once

// Snap-backs at one predicted position after which the walk is given up and the current action cancelled.
constexpr int SNAPBACK_LIMIT = 16;

void ReceiveBlessings();
void ReceiveSwitchPreset();
void ReceivePremiumTrigger();
void ReceivePlayerDataBasic();
void ReceivePlayerDataCurrent();
void ReceivePlayerSkills();
void ReceivePlayerState();
void ReceiveClearTarget();
void ReceiveSpellDelay();
void ReceiveSpellGroupDelay();
void ReceiveMultiUseDelay();
// 181: the server refused the player's step and turns the player instead.
void ReceiveSnapback();
void ReceiveWait();
void ReceiveUnjustifiedPoints();
void ReceivePvPSituations();
// The snap-backs counted at the remembered position.
int GetSnapbackCount();
