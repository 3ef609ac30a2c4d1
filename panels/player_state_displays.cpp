/*
 * Builds the three state displays and hands them over to an inventory panel, and disposes of an
 * icon the panel may or may not own.
 */
#include "panels/player_state_displays.h"

#include <memory>

#include "gui/composite.h"
#include "panels/blessing_icon.h"
#include "panels/capacity.h"
#include "panels/player_states.h"
#include "panels/soulpoints.h"

namespace {
void AppendPlaced(CGUIComposite* Panel, std::unique_ptr<CGUIComponent> Display, const TRectangle& Box) {
    Display->setOffset(Box.x, Box.y);
    Display->setSize(Box.width, Box.height);
    Panel->appendChild(Display.release());
}
}  // namespace

void AppendPlayerStateDisplays(CGUIComposite* Panel, bool Large, const TRectangle& CapacityBox,
                               const TRectangle& SoulBox, const TRectangle& StatesRow) {
    // All three exist before the first is appended, so a constructor that throws leaves the panel
    // unchanged.
    auto Capacity = std::make_unique<CCapacity>(Large);
    auto Soul = std::make_unique<CSoulpoints>(Large);
    auto States = std::make_unique<CPlayerStates>(Large);
    AppendPlaced(Panel, std::move(Capacity), CapacityBox);
    AppendPlaced(Panel, std::move(Soul), SoulBox);
    AppendPlaced(Panel, std::move(States), StatesRow);
}

// An attached icon is left alone, since deleting it here too would free it twice. The panel must
// still be alive for the question.
void DeleteDetachedBlessingIcon(CGUIComposite* Panel, CBlessingIcon* Icon) {
    if (!Panel->hasChild(Icon)) delete Icon;
}
