// The "Unjustified Points" side panel: a titled window without resize grips around its body.
#pragma once
#include "gui/content_window.h"

class CUnjustPointsWindowBody;

class CUnjustPointsWindow : public CContentWindow {
public:
    CUnjustPointsWindow();

    CUnjustPointsWindowBody* getUnjustBody();
};
