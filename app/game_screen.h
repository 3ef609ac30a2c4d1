// Building and tearing down the game screen of one login.
#pragma once

// Whether the game screen of the current login stands.
bool IsGameScreenShown();
// The main window's game mode over an emptied world; keeps the player's creature id, which arrived with the login
// before the world was entered.
void EnterGameScreen();
// Back to the title screen: the queue and the open dialog go (an open server dialog may stay), the configuration is
// written, and unless a relogin runs the character list comes next.
void LeaveGameScreen();
