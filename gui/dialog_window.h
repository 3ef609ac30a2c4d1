// A side column of the game screen: it stacks content windows from top to bottom at its own width, finds them by
// identifier, re-arranges them when one is added, closed, dragged or resized or the column changes height, and
// frames the empty part below the last window.
#pragma once
#include <map>

#include "gui/composite.h"

class CGenericContentWindow;

// The re-arrangements a column knows.
enum : int {
    STRATEGY_MOVE = 1,      // Work: the dragged window, or null when the drag ends
    STRATEGY_SHRINK = 2,    // a window grew: the overflow is taken from the lowest windows
    STRATEGY_RESIZED = 4,   // Work (required) became smaller: the windows below it take what it gave up
    STRATEGY_FIT = 8,       // the windows are fitted into the column's height
    STRATEGY_APPEND = 16,   // Work (required, not yet a child) is appended, with room made for it
    STRATEGY_RESTACK = 32,  // the windows are stacked again from the top
};

class CDialogWindow : public CGUIComposite {
public:
    CDialogWindow();

    // A window added in any way takes the column's width.
    void addChild(CGUIComponent* Child) override;     // takes ownership
    void appendChild(CGUIComponent* Child) override;  // takes ownership
    // Destroys the window and stacks the others again.
    void deleteChild(CGUIComponent* Child) override;
    void insertChild(CGUIComponent* After, CGUIComponent* Child) override;  // takes ownership
    // Gives every window the new width and fits them into the new height. A column that grew gives the windows it
    // squeezed for lack of room their height back, the top one first.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    // The sum of the windows' heights.
    int getMinimumHeight() override;
    // The dragged window comes last, over a gap in the gap colour at its place in the list.
    void draw(int Surface, int x, int y) override;
    // Rebuilds the frame of the free area; the windows are not updated.
    void update() override;
    // A request made while a re-arrangement runs is dropped.
    virtual void rearrange(int Strategy, CGUIComponent* Work);

    CGenericContentWindow* findContentWindow(int Identifier);
    bool hasContentWindow(int Identifier);
    // The height below the last window; negative when the windows overflow the column.
    int getFreeHeight();
    // How much shorter the column may become before fitting its windows closes one: the free height and what the
    // last window holds above its least height (the windows above it keep theirs). Without windows, any amount.
    int getYieldableHeight();
    // Appends the identifier of every window below 64 to the preferences' open windows, top to bottom; with
    // Flag, identifier 2 is stored as 1. The caller empties the list first.
    void storeContentWindows(bool Flag);

    CGUIComponent* getMoving() const { return Moving; }

private:
    void restack(bool SkipMoving);
    void moveStep(CGUIComponent* Work);
    void shrinkToFit();
    void fitToHeight();
    void makeRoom(CGUIComponent* Work);
    void growBelow(CGUIComponent* Work);
    // The free height less Reserved goes to the squeezed windows, top first, each up to the height it had.
    void giveBack(int Reserved = 0);
    // Shrinks Child towards Height for lack of room, noting the height it had first; answers what it gave up.
    int squeeze(CGUIComponent* Child, int Height);
    // Sum of the windows' heights.
    int usedHeight();

    TRectangle Area;                  // where the windows are stacked; width and height follow setSize
    CGUIComponent* Moving = nullptr;  // a child, not owned here apart from the list
    bool Busy = false;                // a re-arrangement runs
    int LastFree = 0;                 // the free height last recorded
    bool RememberFree = true;         // whether getFreeHeight records it
    // The windows the column squeezed, with the heights they had before; a window the player resizes, and one that
    // leaves, is forgotten. Only children are looked up, and a key is never followed.
    std::map<const CGUIComponent*, int> Squeezed;
};
