#include "world/light.h"

#include <algorithm>

#include "foundation/error.h"

int AmbienteBrightness = 0;
TColor AmbienteColor;
int AmbienteActualBrightness = 0;
TColor AmbienteActualColor;

namespace {

constexpr int UNKNOWN_BRIGHTNESS = -1;

bool StepTowards(int& Current, int Target) {
    if (Current < Target)
        ++Current;
    else if (Current > Target)
        --Current;
    else
        return false;
    return true;
}

}  // namespace

void SetAmbientLight(int Brightness, int Color) {
    int Previous = AmbienteBrightness;
    AmbienteBrightness = Brightness;
    AmbienteColor = TColor::fromIndex(Color);
    if (Previous != UNKNOWN_BRIGHTNESS) return;
    // A world left before its light came and entered again resets twice in a row: the map shows dark until the light
    // comes, never at a brightness it cannot draw.
    AmbienteActualBrightness = std::max(Brightness, 0);
    AmbienteActualColor = AmbienteColor;
}

bool StepAmbientLight() {
    // While no light is known the target is -1; fading towards it would leave a brightness the map view cannot
    // draw, so the current value stops at 0 until the first light arrives.
    bool Moved = StepTowards(AmbienteActualBrightness, std::max(AmbienteBrightness, 0));
    Moved = StepTowards(AmbienteActualColor.R, AmbienteColor.R) || Moved;
    Moved = StepTowards(AmbienteActualColor.G, AmbienteColor.G) || Moved;
    Moved = StepTowards(AmbienteActualColor.B, AmbienteColor.B) || Moved;
    return Moved;
}

int GetAmbientBrightness() try {
    CHECK_AS(AmbienteActualBrightness >= 0, "AmbienteActualBrightness>=0", AmbienteActualBrightness);
    return AmbienteActualBrightness;
}
PASS_ON()
