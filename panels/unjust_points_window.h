// The "Unjustified Points" side panel: a titled window without resize grips around its body, on the tiled
// background, since the body paints only its frames, troughs and texts.
#pragma once
#include "gui/content_window.h"

class CUnjustPointsWindowBody;

class CUnjustPointsWindow : public CContentWindow {
public:
    CUnjustPointsWindow();

    CUnjustPointsWindowBody* getUnjustBody();
};
