// A horizontal slider that chooses an integer of a range on a grid of steps: drag the thumb, click beside it, turn
// the wheel or press LEFT and RIGHT. Every change snaps the value to the grid and tells the owner through an event
// when the value is a new one.
#pragma once
#include "gui/event_target.h"
#include "gui/track.h"

// Moves Value onto a multiple of Step (from 0, halves rounding away from zero for positive values, towards zero
// for negative ones), then by whole steps into Min .. Max. A range narrower than a step may leave it below Min.
void SnapToStep(int& Value, int Min, int Max, int Step);  // Step above 0

class CGUISlider : public CGUITrack {
public:
    // Placed, sized and drawn at once. The value is taken as it is, off the grid or not, until its first change.
    CGUISlider(int X, int Y, int Width, int Height, int _Min, int _Max, int _Value, int Step, int PageSize,
               CGUIComponent* Receiver, int Event);
    // Step 1; the owner places and sizes it.
    CGUISlider(int _Min, int _Max, int _Value, int PageSize, CGUIComponent* Receiver, int Event);

    int getMinimumWidth() override;
    int getMinimumHeight() override;

    // Sends no event; the page size becomes 11. A drag in progress keeps its value.
    void setRange(int _Min, int _Max, int _Value, int Step);
    // Snaps, and sends the event when the value changed.
    void setValue(int _Value) override;

private:
    // Snaps, redraws, and sends when the value is not the one the owner knows.
    void settle() override;
    int draggedValue(int Along) override;

    int Step = 1;
    int Told = 0;  // the value the owner last learned of: given, set by range, or sent
    CGUIEventTarget Target;
};
