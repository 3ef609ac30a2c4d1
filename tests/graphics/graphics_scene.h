// A started software engine on a hidden window with the forge's sprite and picture files, caches and fonts.
#pragma once
#include "graphics/dx/surface_dx.h"
#include "tests/support/support.h"

class GraphicsScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Read-back of an engine surface.
    TColor at(int Surface, int X, int Y);
    void fill(int Surface, TColor Color);
    // The first point of Area whose colour is not Background, scanning rows; {-1, -1} when none.
    std::pair<int, int> firstDifferent(int Surface, TRect Area, TColor Background);

    CSurfaceDX* Engine = nullptr;
    TWindowHandle Window = nullptr;
};
