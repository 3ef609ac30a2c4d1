// Alternative components for one place of a window: at most one, the selected one, is shown and gets the input;
// nearly every operation is passed on to it.
#pragma once
#include <memory>
#include <vector>

#include "gui/component.h"

class CGUIStackedComponent : public CGUIComponent {
public:
    CGUIStackedComponent() = default;
    ~CGUIStackedComponent() override;

    // The index of Component among the alternatives, appended first when it is not one yet.
    int addComponent(CGUIComponent* Component);  // takes ownership
    // Index below 0 selects none. With TakeGeometry the stacked component takes the alternative's size and place.
    void select(int Index, bool TakeGeometry);
    CGUIComponent* getCurrent();
    int getSelectedIndex() const { return CurrentIndex; }
    // The alternatives stand in this component's place: same parent, same offset. Its owner calls it once the
    // stacked component has a parent.
    void syncChildren();

    void addChild(CGUIComponent* Child) override;
    void appendChild(CGUIComponent* Child) override;
    void removeChild(CGUIComponent* Child) override;
    void deleteChild(CGUIComponent* Child) override;
    void insertChild(CGUIComponent* After, CGUIComponent* Child) override;
    void swapChildren(CGUIComponent* Child1, CGUIComponent* Child2) override;
    bool hasChild(CGUIComponent* Child) override;
    // getFirstChild and getLastChild stay those of a leaf: the alternatives are not children.
    CGUIComponent* getPrevious() override;
    // Moves the alternatives along, so that they stay where the stacked component is.
    void setOffset(int _OffsetX, int _OffsetY) override;
    bool isClosable() override;
    // The selected alternative at this component's own position; its own drawing list is never drawn.
    void draw(int Surface, int x, int y) override;
    // Mouse coordinates reach the selected alternative unchanged.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;
    void handleKey(int Key) override;
    void handleEvent(int Event) override;
    void parentMoved() override;
    void setCapture(CGUIComponent* Component) override;
    void releaseCapture(CGUIComponent* Component) override;
    void deleteCapture() override;
    // Any alternative may hold the capture in this component's place.
    bool holdsCapture(const CGUIComponent* Holder) override;

private:
    // The selected alternative, or null when none is selected or the entry is empty; an index beyond the list
    // raises the standard out-of-range error.
    CGUIComponent* selected();

    std::vector<std::unique_ptr<CGUIComponent>> Components;
    int CurrentIndex = -1;
};
