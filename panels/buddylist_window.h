// The VIP list: the body of the "VIP" side panel. One row for every shown buddy, with its icon and its name in the
// colour of its state; a double click opens a private conversation, a right click the VIP menu.
#pragma once
#include "foundation/color.h"
#include "gui/content_window.h"

class TBuddyData;

class CGUIButtonScrollbar;

class CBuddylistWindow : public CGUIContentBody {
public:
    CBuddylistWindow();

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;
    int getPreferredHeight() override;
    int getContentHeight() override;

    // The shown entry under (x, y), counted from 0; -1 for none.
    int getEntryAt(int x, int y);

private:
    int scrollbarX() const;

    CGUIButtonScrollbar* Scrollbar = nullptr;  // a child
    int ShownEntries = -1;
    char TooltipName[36] = {};
};

// The colour of a buddy's name: by its state, white during the first second after it logged in.
TColor GetBuddyNameColor(const TBuddyData& Buddy);
