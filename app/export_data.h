// The export of the player's data for a migration tool: the configuration backup and every automap block, one
// JSON object per line, in "Olvek.exp" of the user folder.
#pragma once

// Runs inside the game step. The file is replaced only by a complete export: when anything fails, the old file
// stays, the player reads why in a message box, and the program goes on.
void ExportData();
