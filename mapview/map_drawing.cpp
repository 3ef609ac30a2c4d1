#include "graphics/surface.h"
#include "mapview/map_window.h"

// Until the map is drawn, its area shows the unseen ground.
void CMapWindow::draw(int Surface, int X, int Y) {
    constexpr int OPAQUE = 255;
    GetCurrentSurface()->fillRectangle(Surface, X, Y, Width, Height, 0, 0, 0, OPAQUE);
    CGUIComposite::draw(Surface, X, Y);
}

void CMapWindow::drawField(int, int, int, int, int, bool) {}
void CMapWindow::drawObject(int, int, int, TObject&, int, int, int) {}
