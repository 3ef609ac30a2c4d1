// The strip of small buttons in the fixed column: skills, battle, VIP, quest log, unjustified points, options and
// leave. The buttons of the side panels that are open are drawn pressed.
#pragma once
#include "gui/content_window.h"

class CGUIButton;

class CButtonWindow : public CSimpleContentWindow {
public:
    // Receiver: where the buttons send their events (the main window). The side panels the buttons open stand in the
    // main window's free column, which is built after this strip: it is looked up at every drawing.
    explicit CButtonWindow(CGUIComponent* Receiver);

    void draw(int Surface, int x, int y) override;
    bool handleHelp(int x, int y) override;

    // Each drawing first: the buttons of the open side panels look pressed.
    void updatePressedLooks();
    // 0 skills, 1 battle, 2 VIP, 3 unjustified points.
    CGUIButton* getWindowButton(int Index) const { return WindowButtons[Index]; }
    bool showsOpen(int Index) const { return ShownOpen[Index]; }
    CGUIButton* getQuestLogButton() const { return QuestLogButton; }
    // A tutorial hint points at the quest log: its button blinks for 30 seconds.
    void highlightQuestLogButton();

private:
    CGUIButton* WindowButtons[4] = {};  // children
    CGUIButton* QuestLogButton = nullptr;  // a child
    bool ShownOpen[4] = {};
};
