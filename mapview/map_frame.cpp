#include "mapview/map_frame.h"

#include "mapview/map_window.h"

CMapFrame::CMapFrame() {
    MapWindow = new CMapWindow();
    addChild(MapWindow);
}

// For now the map window fills the frame.
void CMapFrame::setSize(int _Width, int _Height) {
    MapX = 0;
    MapY = 0;
    MapWidth = _Width;
    MapHeight = _Height;
    MapWindow->setSize(MapWidth, MapHeight);
    MapWindow->setOffset(MapX, MapY);
    CGUIComponent::setSize(_Width, _Height);
    update();
}

int CMapFrame::getMinimumWidth() { return MapWindow->getMinimumWidth(); }
int CMapFrame::getMinimumHeight() { return MapWindow->getMinimumHeight(); }
void CMapFrame::update() {}

CGUIComposite* CreateMapFrameWindow() { return new CMapFrame(); }
