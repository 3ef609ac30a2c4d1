#include "app/shared/preferences.h"
#include "graphics/surface.h"
#include "mapview/map_window.h"

void CMapWindow::setAmbientFieldLight(int, int, int) {}
void CMapWindow::addLightSource(int, int, int, int, int, int, int) {}
TColor CMapWindow::getFieldLight(int x, int y) { return LightMap[x * MAPSIZE_Y + y]; }
int CMapWindow::getFieldBrightness(int rx, int ry) {
    if (!Preferences.LightEffects || !GetCurrentSurface()->supportsLightEffects()) return 255;
    const TColor Light = getFieldLight(rx, ry);
    return (Light.R + Light.G + Light.B) / 3;
}
void CMapWindow::dimLightMap() {}
void CMapWindow::applyFloorAmbientLight(int, int) {}
void CMapWindow::drawLightQuads() {}
