#include "mapview/map_window.h"

// Until the map takes clicks, the composite's routing is all there is.
bool CMapWindow::handleLeftButtonDown(int x, int y, int Flags) {
    return CGUIComposite::handleLeftButtonDown(x, y, Flags);
}
bool CMapWindow::handleLeftButtonUp(int x, int y, int Flags) { return CGUIComposite::handleLeftButtonUp(x, y, Flags); }
bool CMapWindow::handleRightButtonUp(int x, int y, int Flags) {
    return CGUIComposite::handleRightButtonUp(x, y, Flags);
}
bool CMapWindow::handleHelp(int x, int y) { return CGUIComposite::handleHelp(x, y); }

void CMapWindow::getFieldAtPoint(int, int, int& rx, int& ry, int& rz) {
    rx = 8;
    ry = 6;
    rz = HighestFloor;
}

std::uint32_t CMapWindow::getCreatureAtPoint(int, int) { return 0; }
