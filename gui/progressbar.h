// A horizontal bar filled from the left in proportion to Current / Maximum; it takes no input and rebuilds its
// picture whenever the owner sets a value.
#pragma once
#include "gui/component.h"

class CGUIProgressbar : public CGUIElement {
public:
    // Unplaced and unsized; the owner places and sizes it, then sets a value or calls update.
    CGUIProgressbar();

    int getMinimumWidth() override;
    int getMinimumHeight() override;
    // The empty bar, then the filled part over it.
    void update() override;

    // Must be above 0; Current is kept as it is.
    void setMaximum(int maximum);
    // Clamped into 0 .. Maximum.
    void setCurrent(int current);

    int getMaximum() const { return Maximum; }
    int getCurrent() const { return Current; }
    // The filled width for the current values.
    int getFill() const;
    const TDrawingListEntry& getEntry(int Index) const { return DrawingList[Index]; }

private:
    int Maximum = 100;
    int Current = 0;
};
