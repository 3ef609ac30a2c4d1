// Clearing what a game leaves behind: the map, the creatures, the player's walk and the light.
#pragma once

// Keeps the player's creature id: it arrived with the login, before the world is entered.
void ResetGameScreen();
