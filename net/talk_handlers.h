// The talk message of the server: statements of players, NPCs and creatures, shown in speech bubbles on the map.
#pragma once

void ReceiveTalk();
