// The world's ambient light: the server's target and the current value that fades towards it once a second.
#pragma once
#include "foundation/color.h"

extern int AmbienteBrightness;        // target; -1 while no light is known since the reset
extern TColor AmbienteColor;          // target
extern int AmbienteActualBrightness;  // shown now
extern TColor AmbienteActualColor;    // shown now; the map view reads it directly

// Brightness -1 is the reset; the first light after it is shown at once instead of fading in.
void SetAmbientLight(int Brightness, int Color);
// Moves the current brightness and each colour component one unit towards the target; answers whether any moved.
bool StepAmbientLight();
int GetAmbientBrightness();
