// The strip of the fixed column that shows the character's hit points and mana as two bars with the numbers beside
// them, read at every drawing; it blinks an orange frame while the status bars' tutorial highlight runs.
#pragma once
#include "gui/content_window.h"

// The width of a bar of 90 pixels for Value out of Maximum: full once Value reaches Maximum (a maximum of 0 too).
int GetStatusBarWidth(int Value, int Maximum);

class CStatusWindow : public CSimpleContentWindow {
public:
    CStatusWindow();

    void update() override;
    void draw(int Surface, int x, int y) override;
    bool handleHelp(int x, int y) override;
};
