// The palette of 133 outfit colours that the server names by number.
#pragma once
#include "foundation/color.h"

// Numbers outside 0..132 give the colour of 0.
TColor GetOutfitColor(int Number);
// All three in 0..1; the components are truncated, not rounded.
TColor HSVToRGB(double Hue, double Saturation, double Value);
