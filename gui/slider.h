// A horizontal slider that chooses an integer of a range on a grid of steps: drag the thumb, click beside it, turn
// the wheel or press LEFT and RIGHT. Every change snaps the value to the grid and tells the owner through an event.
#pragma once
#include "gui/component.h"
#include "gui/event_target.h"
#include "gui/thumb.h"

// Moves Value onto a multiple of Step (from 0, halves rounding away from zero for positive values, towards zero
// for negative ones), then by whole steps into Min .. Max. A range narrower than a step may leave it below Min.
void SnapToStep(int& Value, int Min, int Max, int Step);  // Step above 0

class CGUISlider : public CGUIElement {
public:
    // Placed, sized and drawn at once. The value is taken as it is, off the grid or not, until its first change.
    CGUISlider(int X, int Y, int Width, int Height, int _Min, int _Max, int _Value, int Step, int PageSize,
               CGUIComponent* Receiver, int Event);
    // Step 1; the owner places and sizes it.
    CGUISlider(int _Min, int _Max, int _Value, int PageSize, CGUIComponent* Receiver, int Event);

    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;
    // While the thumb is dragged the value follows the pointer, wherever it is.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    // A release inside the slider and not ending a drag moves a page towards the pointer.
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    // Notches move by ButtonRange; the held-button repeat pages towards the pointer.
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleKey(int Key) override;
    void releaseCapture(CGUIComponent* Component) override;

    // Sends no event; the page size becomes 11. A drag in progress keeps its value.
    void setRange(int _Min, int _Max, int _Value, int Step);
    // Snaps and sends the event.
    void setValue(int _Value);

    int getMinimum() const { return _Min; }
    int getMaximum() const { return _Max; }
    int getPageSize() const { return PageSize; }
    const TThumb& getThumb() const { return Thumb; }

    int ButtonRange = 1;  // one notch, one key, one arrow-button event
    int _Value = 0;       // owners read it
    bool PageClicks = false;

private:
    void snapSendAndUpdate();
    bool inside(int x, int y) const;

    int _Min = 0;
    int _Max = 0;
    int Step = 1;
    int PageSize = 0;
    bool Dragging = false;
    bool Pressed = false;
    int GrabOffset = 0;
    TThumb Thumb;
    bool Enabled = false;  // the range holds more than one value
    CGUIEventTarget Target;
};
