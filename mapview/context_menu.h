// The frame that every context menu shares: a box of text entries opened at the pointer. The entry under the
// pointer is highlighted; releasing the left button over it hands its event to the menu, and any release, the
// right button or Escape ends the menu by leaving the context-menu action state.
#pragma once
#include "gui/composite.h"

class CGUIContextMenu;

// One entry: a text, an optional shortcut shown at the right, and the event it sends to its menu.
class CGUIContextMenuAction : public CGUIElement {
public:
    // Shortcut may be null.
    CGUIContextMenuAction(const char* Text, const char* Shortcut, CGUIContextMenu* Menu, int Event);

    void draw(int Surface, int x, int y) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;

    const char* getText() const { return Text; }
    const char* getShortcut() const { return Shortcut; }
    int getEvent() const { return Event; }

private:
    char Text[50] = {};
    char Shortcut[20] = {};
    CGUIContextMenu* Menu = nullptr;
    int Event = 0;
};

class CGUIContextMenu : public CGUIComposite {
public:
    CGUIContextMenu();

    // Never smaller than the frame's corners: a menu of one entry is lower than the two corners on top of each
    // other, and its edges would get a negative height.
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    void handleKey(int Key) override;
    // Ends the menu; every real menu performs its events instead.
    void handleEvent(int Event) override;

    // Shortcut may be null. A pending separator goes in first, unless the menu is still empty.
    void AddEntry(int Event, const char* Text, const char* Shortcut = nullptr);
    // A separator line at once, whatever the menu holds.
    void addSeparatorLine();
    // Lays the entries out and places the menu at the pointer (x, y) inside a main window of maxX x maxY: to the
    // left of the pointer and above it where it would reach the far edges. Every menu calls it last.
    void arrange(int x, int y, int maxX, int maxY);

    // The next entry comes after a separator line, if there is a next entry.
    bool SeparatorPending = false;

protected:
    int MaxWidth = 0;
    bool Empty = true;
};
