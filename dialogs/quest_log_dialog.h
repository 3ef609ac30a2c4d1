// The quest log: the character's quest lines, each marked when completed. It fills itself again whenever the stored
// quest log changes, so the server's answer may come after the dialog opened; "Show" asks for the chosen quest
// line's missions and opens them.
#pragma once
#include "gui/composite.h"

class CGUIListbox;

class CQuestLogDialog : public CGUIComposite {
public:
    enum : int { EVENT_SHOW = 1, EVENT_CLOSE = 2, EVENT_SELECTION = 11 };

    // Selected: the quest line to select, -1 for none.
    explicit CQuestLogDialog(int Selected);
    // Refreshes, then draws the children.
    void draw(int Surface, int x, int y) override;
    // Fills the list again when the stored table changed.
    void refresh();
    // A double click off the list's scroll bar shows the quest line.
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    CGUIListbox* getList() const { return QuestLinesList; }
    int getSelected() const { return Selected; }

private:
    void fillQuestLines();

    int Selected = -1;
    CGUIListbox* QuestLinesList = nullptr;  // a child
};
