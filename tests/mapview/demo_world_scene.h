// The client's map window filled from the test server's demo world around the start field, as the server sends it.
#pragma once

// The map, the creatures and the player's ID; the object types must be loaded. Objects and creatures are animated
// only when Animated is true (without, a frame looks the same whenever it is drawn).
void FillMapWindowFromDemoWorld(bool Animated);
// Forgets the map, the creatures and the player again.
void ClearDemoWorld();
