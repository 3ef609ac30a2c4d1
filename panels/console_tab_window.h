// The console's row of channel tabs: the tabs that fit side by side, those scrolled out to the left and those that
// do not fit on the right; it reorders a dragged tab and knows the current one.
#pragma once
#include <memory>

#include "gui/composite.h"

class CConsoleTab;
class CTextBuffer;

class CConsoleTabWindow : public CGUIComposite {
public:
    // Events that scroll the row.
    enum : int { REVEAL_LEFT = 5, REVEAL_RIGHT = 6, SCROLL_TO_START = 25, SCROLL_TO_END = 26 };

    CConsoleTabWindow();
    // The hidden tabs go first, then the visible ones.
    ~CConsoleTabWindow() override;

    void addChild(CGUIComponent* Child) override;     // takes ownership
    void appendChild(CGUIComponent* Child) override;  // takes ownership
    void removeChild(CGUIComponent* Child) override;  // gives ownership back
    void deleteChild(CGUIComponent* Child) override;
    void insertChild(CGUIComponent* After, CGUIComponent* Child) override;  // takes ownership
    void swapChildren(CGUIComponent* Child1, CGUIComponent* Child2) override;
    // Visible or hidden.
    bool hasChild(CGUIComponent* Child) override;
    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    // The dragged tab last, over the others.
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool handleHelp(int x, int y) override;
    void handleEvent(int Event) override;
    // Places the tabs; a dragged tab keeps its place and swaps with a neighbour it passed the middle of.
    virtual void arrange(CConsoleTab* Dragged);

    void selectTab(CConsoleTab* Tab);
    CConsoleTab* findTab(CTextBuffer* Buffer);
    // The row or one of the two hidden lists; "failed to get composite" for a tab in none of them.
    CGUIComposite* getContainer(CConsoleTab* Tab);
    // Whether any tab hidden on that side has unread text, and whether any of those still flashes.
    void getLeftOverflowState(bool& Unread, bool& Flashing);
    void getRightOverflowState(bool& Unread, bool& Flashing);
    // The public channels of all tabs become the channels reopened at the next login.
    void storeOpenChannels();

    CConsoleTab* getCurrentTab() const { return CurrentTab; }
    CGUIComposite* getLeftOverflow() const { return LeftOverflow.get(); }
    CGUIComposite* getRightOverflow() const { return RightOverflow.get(); }
    // Read and cleared by the console, which then places its buttons anew.
    bool TabsChanged = false;

private:
    bool revealLeft();
    bool revealRight();
    void forgetTab(CGUIComponent* Child);

    CConsoleTab* DraggedTab = nullptr;  // in the row while set
    CConsoleTab* CurrentTab = nullptr;  // in one of the three lists while set
    std::unique_ptr<CGUIComposite> LeftOverflow = std::make_unique<CGUIComposite>();   // leftmost first
    std::unique_ptr<CGUIComposite> RightOverflow = std::make_unique<CGUIComposite>();  // pushed out last first
    bool Arranging = false;
};
