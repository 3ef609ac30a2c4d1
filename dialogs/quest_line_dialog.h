// One quest line's missions, with the description of the mission selected. It fills itself again whenever the
// stored missions change; "Back" returns to the quest log with the same quest line selected.
#pragma once
#include "gui/composite.h"

class CGUIEditArea;
class CGUIListbox;
class CGUITextRectangle;

class CQuestLineDialog : public CGUIComposite {
public:
    enum : int { EVENT_BACK = 1, EVENT_SELECTION = 11 };

    explicit CQuestLineDialog(int QuestLine);
    // Refreshes, then draws the children.
    void draw(int Surface, int x, int y) override;
    // Fills the list again when the stored table changed.
    void refresh();
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    CGUIListbox* getList() const { return QuestFlagsList; }
    CGUIEditArea* getDescription() const { return Description; }
    const CGUITextRectangle* getTitle() const { return Title; }

private:
    void fillQuestFlags();

    int QuestLine = 0;
    CGUIListbox* QuestFlagsList = nullptr;  // children
    CGUIEditArea* Description = nullptr;
    CGUITextRectangle* Title = nullptr;
};
