#include "mapview/map_window.h"

void CMapWindow::setAmbientFieldLight(int, int, int) {}
void CMapWindow::addLightSource(int, int, int, int, int, int, int) {}
TColor CMapWindow::getFieldLight(int x, int y) { return LightMap[x * MAPSIZE_Y + y]; }
int CMapWindow::getFieldBrightness(int, int) { return 255; }
void CMapWindow::dimLightMap() {}
void CMapWindow::applyFloorAmbientLight(int, int) {}
void CMapWindow::drawLightQuads() {}
