// "Soul:" and the soul points of the own character, read at every drawing.
#pragma once
#include "gui/component.h"

class CSoulpoints : public CGUIElement {
public:
    // Large: the full inventory's box; else the small inventory's. The parent places and sizes it.
    explicit CSoulpoints(bool _Large);

    void draw(int Surface, int x, int y) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;

private:
    bool Large = false;
};
