// The status globals of the control layer: their start with the command line's game-master flag, and their end.
#pragma once

// Takes the game-master flag and leaves the mouse idle (no action state).
void InitStatus(bool GameMaster);
void ExitStatus();
