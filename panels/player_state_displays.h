// The displays both inventory panels share: the capacity box, the soul box and the row of condition icons, and the
// blessing icon that is a child only while the blessing holds.
#pragma once
#include "graphics/surface.h"

class CBlessingIcon;
class CGUIComposite;

// Appends the capacity box, the soul box and the condition row, in this order, placed and sized as given. Large picks
// the full inventory's look.
void AppendPlayerStateDisplays(CGUIComposite* Panel, bool Large, const TRectangle& CapacityBox,
                               const TRectangle& SoulBox, const TRectangle& StatesRow);

// Deletes the icon unless it is a child of the panel (the panel deletes its children).
void DeleteDetachedBlessingIcon(CGUIComposite* Panel, CBlessingIcon* Icon);
