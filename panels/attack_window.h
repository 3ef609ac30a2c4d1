// The battle list: the body of the "Battle" side panel. One row for every creature in view, in the order they came
// into view, with outfit, name, state icons and health; clicks on a row attack, look, open the battle menu, use an
// object on the creature or offer it a trade.
#pragma once
#include <cstdint>

#include "gui/content_window.h"

class CGUIButtonScrollbar;
class TCreature;

class CAttackWindow : public CGUIContentBody {
public:
    CAttackWindow();
    // The map stops showing the hover mark of a row that is gone.
    ~CAttackWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;
    int getPreferredHeight() override;
    int getContentHeight() override;

    // The row under (x, y), counted from 0; -1 for none.
    int getRowAt(int x, int y);

private:
    int listWidth() const;
    int scrollPosition() const;
    void drawHighlight(int Surface, int x, int y);
    void drawRow(int Surface, int x, int y, int Row, TCreature* Creature, int Top);

    CGUIButtonScrollbar* Scrollbar = nullptr;  // a child
    int LastCount = -1;
    char TooltipName[31] = {};
};

// The width of a creature's state icons in the row, with the gaps between them.
int GetMarkIconsWidth(const TCreature* Creature);
