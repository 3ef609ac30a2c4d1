// The strip of small buttons in the fixed column: skills, battle, VIP, quest log, unjustified points, options and
// leave. The buttons of the side panels that are open are drawn pressed.
#pragma once
#include "gui/content_window.h"

class CGUIButton;
class CMainWindow;

class CButtonWindow : public CSimpleContentWindow {
public:
    // Owner: the main window, whose free column holds the side panels the buttons open; it is built after the fixed
    // column, so it is looked up at every drawing. Receiver: where the buttons send their events.
    CButtonWindow(CMainWindow* Owner, CGUIComponent* Receiver);

    void draw(int Surface, int x, int y) override;
    bool handleHelp(int x, int y) override;

    // 0 skills, 1 battle, 2 VIP, 3 unjustified points.
    CGUIButton* getWindowButton(int Index) const { return WindowButtons[Index]; }

private:
    CMainWindow* Owner = nullptr;
    CGUIButton* WindowButtons[4] = {};  // children
};
