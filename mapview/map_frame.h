// The frame around the map window in the main window: it keeps the map at 15:11, centred, and draws the border
// and the background around it.
#pragma once
#include "gui/composite.h"

class CMapWindow;

class CMapFrame : public CGUIComposite {
public:
    CMapFrame();

    // Fits the map into the width and height; the frame itself becomes only as high as the map needs.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    // Lays the four edges and the background pieces around the map.
    void update() override;

    CMapWindow* MapWindow = nullptr;  // owned through the child list
    int MapY = 0, MapX = 0, MapWidth = 0, MapHeight = 0;
};

// The main window's map frame; the caller takes ownership.
CGUIComposite* CreateMapFrameWindow();
