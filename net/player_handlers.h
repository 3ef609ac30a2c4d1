// Server messages about the player's own character.
#pragma once

// Snap-backs at one predicted position after which the walk is given up and the current action cancelled.
constexpr int SNAPBACK_LIMIT = 16;

// 181: the server refused the player's step and turns the player instead.
void ReceiveSnapback();
// The snap-backs counted at the remembered position.
int GetSnapbackCount();
