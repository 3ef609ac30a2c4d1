// The recording engine with what the map window's cache and light need of an engine: it can draw light, keeps the
// light quads it was given, and reports its surfaces lost when a test says so.
#pragma once
#include <vector>

#include "tests/gui/recording_surface.h"

struct TLightQuad {
    TRect Rect;
    TColor Corners[4];  // top left, top right, bottom left, bottom right
};

class CLitRecordingSurface : public CRecordingSurface {
public:
    bool supportsLightEffects() override { return LightEffects; }
    // Once for the consumer it was raised for.
    bool testAndClearLost(int Type) override {
        if (!Lost || Type != LostConsumer) return false;
        Lost = false;
        return true;
    }
    void drawLightQuads(int Surface, int Count, const TRect* Rects, const TColor* CornerColors) override {
        LightSurface = Surface;
        Quads.clear();
        for (int Quad = 0; Quad < Count; ++Quad)
            Quads.push_back({Rects[Quad],
                             {CornerColors[4 * Quad], CornerColors[4 * Quad + 1], CornerColors[4 * Quad + 2],
                              CornerColors[4 * Quad + 3]}});
    }

    bool LightEffects = true;
    bool Lost = false;
    int LostConsumer = -1;
    int LightSurface = -1;
    std::vector<TLightQuad> Quads;
};
