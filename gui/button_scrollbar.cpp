#include "gui/button_scrollbar.h"

#include <algorithm>

#include "foundation/error.h"
#include "gui/layout.h"

namespace {
// Arrow skins up and pressed, and their events.
constexpr CGUIArrowTrack::TArrowLook BUTTON_SCROLLBAR_ARROWS{true, 199, 200, 201, 202, 3, 4};
}  // namespace

CGUIButtonScrollbar::CGUIButtonScrollbar(int X, int Y, int Width, int Height, int _ButtonRange)
    : CGUIArrowTrack(BUTTON_SCROLLBAR_ARROWS) {
    try {
        CHECK_AS(_ButtonRange > 0, "_ButtonRange>0", _ButtonRange);
        // Lower than both arrows, the track starts empty; setSize below gives it its least height.
        auto Bar = std::make_unique<CGUIScrollbar>(0, 0, Width, std::max(0, Height - arrowsLength()));
        Bar->ButtonRange = _ButtonRange;
        Scrollbar = Bar.get();
        addChildren(std::move(Bar));
        UpButton = BackButton;
        DownButton = ForwardButton;
        setOffset(X, Y);
        setSize(Width, Height);
    }
    PASS_ON(Width, Height)
}

int CGUIButtonScrollbar::getMinimumWidth() { return SkinProperties.Scrollbars.ScrollbarWidth; }
int CGUIButtonScrollbar::getMinimumHeight() { return SkinProperties.Scrollbars.ButtonScrollbarMinimumHeight; }
