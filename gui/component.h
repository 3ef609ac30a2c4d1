// The component tree's base: geometry, the drawing list of skin pieces, the order of the virtual operations, and
// the leaf base from which buttons, texts and the other widgets derive.
#pragma once
#include <memory>

#include "graphics/surface.h"

// One skin piece of a component's own appearance. Width and height both 0 draw the skin once at its own size;
// otherwise the skin is tiled over the area, its first column and row starting srcx and srcy into the skin.
struct TDrawingListEntry {
    constexpr TDrawingListEntry() = default;
    constexpr TDrawingListEntry(int skin, int x, int y) : skin(skin), x(x), y(y) {}
    constexpr TDrawingListEntry(int skin, int x, int y, int width, int height)
        : skin(skin), x(x), y(y), width(width), height(height) {}

    int skin = 0;  // 0: an empty entry, skipped
    int x = 0;     // relative to the component's origin
    int y = 0;
    int width = 0;
    int height = 0;
    int srcx = 0;
    int srcy = 0;
};

class CGUIComposite;

class CGUIComponent {
public:
    CGUIComponent() = default;
    CGUIComponent(const CGUIComponent&) = delete;
    CGUIComponent& operator=(const CGUIComponent&) = delete;
    virtual ~CGUIComponent() = default;

    // Child list: only composites have one; the others raise "not possible". Children added or inserted take
    // ownership and must have no parent yet.
    virtual void addChild(CGUIComponent* Child);     // takes ownership
    virtual void appendChild(CGUIComponent* Child);  // takes ownership
    virtual void removeChild(CGUIComponent* Child);  // gives ownership back to the caller
    virtual void deleteChild(CGUIComponent* Child);
    virtual void insertChild(CGUIComponent* After, CGUIComponent* Child);  // takes ownership
    virtual void swapChildren(CGUIComponent* Child1, CGUIComponent* Child2);
    virtual bool hasChild(CGUIComponent* Child);
    virtual CGUIComponent* getFirstChild();
    virtual CGUIComponent* getLastChild();
    virtual CGUIComponent* getNext();
    virtual CGUIComponent* getPrevious();
    virtual CGUIComponent* getParent();
    // Stores the size and nothing else: no update, no layout.
    virtual void setSize(int _Width, int _Height);
    virtual void setOffset(int _OffsetX, int _OffsetY);
    virtual int getMinimumWidth();
    virtual int getMinimumHeight();
    virtual void doLayout();
    virtual bool isClosable();
    // (x, y): the absolute position of this component's origin on the surface.
    virtual void draw(int Surface, int x, int y);
    virtual void update();
    // Mouse handlers get coordinates relative to this component and answer whether they handled the event.
    virtual bool handleMouseMove(int x, int y) = 0;
    virtual bool handleLeftButtonDown(int x, int y, int Flags) = 0;
    virtual bool handleLeftButtonUp(int x, int y, int Flags) = 0;
    virtual bool handleLeftButtonDoubleClick(int x, int y, int Flags) = 0;
    virtual bool handleRightButtonUp(int x, int y, int Flags) = 0;
    virtual bool handleMouseWheel(int x, int y, int Code) = 0;
    virtual void handleMouseIdle(int x, int y) = 0;
    virtual bool handleHelp(int x, int y) = 0;
    virtual void handleKey(int Key);
    virtual void handleEvent(int Event);
    virtual void parentMoved();
    virtual void setCapture(CGUIComponent* Component) = 0;
    virtual void releaseCapture(CGUIComponent* Component) = 0;
    virtual void deleteCapture() = 0;
    // Whether a capture held for Holder is held in this component's place: Holder is this component or one that
    // stands in for it. Removing this component drops such a capture.
    virtual bool holdsCapture(const CGUIComponent* Holder);

    int getWidth() const { return Width; }
    int getHeight() const { return Height; }
    TRectangle getRect() const { return {OffsetX, OffsetY, Width, Height}; }

protected:
    // A new array of Length empty entries, replacing the old one.
    void allocateDrawingList(int Length);
    // Entries 0 to 3 become edges around the component: the top across the whole width, the left and right edges
    // below it, the bottom edge between them.
    void setEdgeFrame(int TopSkin, int LeftSkin, int RightSkin, int BottomSkin);

    std::unique_ptr<TDrawingListEntry[]> DrawingList;
    int DrawingListLength = 0;
    CGUIComposite* Parent = nullptr;  // the composite owns this component while it is set
    CGUIComponent* Next = nullptr;    // owned by the same parent
    int OffsetX = 0;
    int OffsetY = 0;
    int Width = 0;
    int Height = 0;

    friend class CGUIComposite;
    friend class CGUIStackedComponent;  // its alternatives stand in its place in its parent
};

// The base of every leaf: it handles each mouse event it is given and passes capture requests up.
class CGUIElement : public CGUIComponent {
public:
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    // A second press.
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;
    // A widget takes the capture with setCapture on itself; the argument is not used.
    void setCapture(CGUIComponent* Component) override;
    void releaseCapture(CGUIComponent* Component) override;
    void deleteCapture() override;
};
