// The body of a side panel whose own contents are still to come: it keeps the height of its final body and shows
// the tiled background of its window.
#pragma once
#include "gui/content_window.h"

class CPendingPanelBody : public CGUIContentBody {
public:
    explicit CPendingPanelBody(int _MinimumHeight) : MinimumHeight(_MinimumHeight) {}
    int getMinimumHeight() override { return MinimumHeight; }
    void draw(int Surface, int x, int y) override;

private:
    int MinimumHeight = 0;
};
