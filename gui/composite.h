// The component that holds children: it owns them, draws them over its own pieces, routes mouse events down to
// them, keeps the capture chain and places and fits them.
#pragma once
#include "gui/component.h"

class CGUIComposite : public CGUIComponent {
public:
    CGUIComposite() = default;
    // Deletes every child still in the list, depth first, each list from the front.
    ~CGUIComposite() override;

    void addChild(CGUIComponent* Child) override;     // takes ownership; at the front, drawn first
    void appendChild(CGUIComponent* Child) override;  // takes ownership; at the end, drawn last
    void removeChild(CGUIComponent* Child) override;  // gives ownership back; drops a capture the child holds
    void deleteChild(CGUIComponent* Child) override;
    void insertChild(CGUIComponent* After, CGUIComponent* Child) override;  // takes ownership; null After: front
    void swapChildren(CGUIComponent* Child1, CGUIComponent* Child2) override;
    bool hasChild(CGUIComponent* Child) override;
    CGUIComponent* getFirstChild() override { return FirstChild; }
    CGUIComponent* getLastChild() override;
    // Moves this composite and tells every child.
    void setOffset(int _OffsetX, int _OffsetY) override;
    void draw(int Surface, int x, int y) override;
    void update() override;

    // While a capture is set every event goes to it; otherwise to the first child in list order that is hit and
    // handles it.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    // The first hit child only, whatever the capture.
    void handleMouseIdle(int x, int y) override;
    // The first hit child that gives help; its offset is added to the help rectangle on the way up.
    bool handleHelp(int x, int y) override;
    // The chain runs from the capturing component up to the root; one capture at a time.
    void setCapture(CGUIComponent* Component) override;
    void releaseCapture(CGUIComponent* Component) override;
    // Drops the chain below this composite only.
    void deleteCapture() override;

    virtual CGUIComponent* getCapture() { return Capture; }
    // Negative coordinates count from the right or bottom edge; a width or height of 0 or less reaches that far
    // short of the right or bottom edge.
    virtual void placeChild(CGUIComponent* Child, int x, int y);
    virtual void placeChildSized(CGUIComponent* Child, int x, int y, int width, int height);
    // The bool chooses this composite's own setSize (true) or the plain one that only stores the size (false).
    virtual void fitToChildren(bool UseOwnSetSize);
    // Border: Left, Top, Right, Bottom; the children's bounding box moves to (|Left|, |Top|).
    virtual void fitToChildrenWithBorder(TRectangle Border, bool UseOwnSetSize);
    // Border: Left, Top, Right (0 or less), Bottom (0 or less); values of the wrong sign count as 0.
    virtual void fitToChild(CGUIComponent* Child, TRectangle Border, bool UseOwnSetSize);
    // Trims the children to this composite's rectangle, or deletes those that stick out.
    virtual void clipChildren(bool DeleteOutside);
    // Unlike the routing's hit test, the column and row just beyond the child count as inside.
    virtual bool isPointInChild(int x, int y, CGUIComponent* Child);

protected:
    CGUIComponent* FirstChild = nullptr;  // owned, with every child after it
    CGUIComponent* Capture = nullptr;     // one of the children, or null

private:
    // Hands an event at (x, y) to the capture, or to the hit children in list order until one handles it.
    template <typename Handler>
    bool route(int x, int y, Handler Handle);
    void storeSize(int NewWidth, int NewHeight, bool UseOwnSetSize);
};
