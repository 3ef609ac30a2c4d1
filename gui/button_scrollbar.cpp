#include "gui/button_scrollbar.h"

#include <algorithm>

#include "foundation/error.h"
#include "gui/layout.h"
#include "gui/skin.h"

namespace {
constexpr int UP_UP_SKIN = 199;
constexpr int UP_DOWN_SKIN = 200;
constexpr int DOWN_UP_SKIN = 201;
constexpr int DOWN_DOWN_SKIN = 202;
constexpr int UP_EVENT = 3;
constexpr int DOWN_EVENT = 4;
}  // namespace

CGUIButtonScrollbar::CGUIButtonScrollbar(int X, int Y, int Width, int Height, int _ButtonRange) {
    try {
        CHECK_AS(_ButtonRange > 0, "_ButtonRange>0", _ButtonRange);
        auto Up = std::make_unique<CGUIButton>(UP_UP_SKIN, UP_DOWN_SKIN, nullptr, true, 0, 0, this, UP_EVENT);
        auto Down = std::make_unique<CGUIButton>(DOWN_UP_SKIN, DOWN_DOWN_SKIN, nullptr, true, 0, 0, this, DOWN_EVENT);
        // Lower than both arrows, the track starts empty; setSize below gives it its least height.
        const int TrackHeight = std::max(0, Height - Up->getHeight() - Down->getHeight());
        auto Bar = std::make_unique<CGUIScrollbar>(0, 0, Width, TrackHeight);
        Bar->PageClicks = true;
        Bar->ButtonRange = _ButtonRange;
        UpButton = Up.get();
        addChild(Up.release());
        DownButton = Down.get();
        addChild(Down.release());
        Scrollbar = Bar.get();
        addChild(Bar.release());
        setOffset(X, Y);
        setSize(Width, Height);
    }
    PASS_ON(Width, Height)
}

void CGUIButtonScrollbar::setSize(int _Width, int _Height) try {
    const int Width = SkinProperties.Scrollbars.ScrollbarWidth;
    const int Arrows = UpButton->getHeight() + DownButton->getHeight();
    const int TrackHeight = std::max(_Height - Arrows, Scrollbar->getMinimumHeight());
    Scrollbar->setSize(Width, TrackHeight);
    Scrollbar->update();
    CGUIComponent::setSize(Width, TrackHeight + Arrows);
    UpButton->setOffset(0, 0);
    Scrollbar->setOffset(0, UpButton->getHeight());
    DownButton->setOffset(0, UpButton->getHeight() + TrackHeight);
}
PASS_ON(_Width, _Height)

int CGUIButtonScrollbar::getMinimumWidth() { return SkinProperties.Scrollbars.ScrollbarWidth; }
int CGUIButtonScrollbar::getMinimumHeight() { return SkinProperties.Scrollbars.ButtonScrollbarMinimumHeight; }

bool CGUIButtonScrollbar::handleMouseWheel(int x, int y, int Code) try {
    if (!CGUIComposite::handleMouseWheel(x, y, Code)) Scrollbar->handleMouseWheel(x, y, Code);
    return true;
}
PASS_ON(Code)

void CGUIButtonScrollbar::handleKey(int Key) try { Scrollbar->handleKey(Key); }
PASS_ON(Key)

void CGUIButtonScrollbar::handleEvent(int Event) try {
    if (Event == UP_EVENT) Scrollbar->setValue(Scrollbar->_Value - Scrollbar->ButtonRange);
    if (Event == DOWN_EVENT) Scrollbar->setValue(Scrollbar->_Value + Scrollbar->ButtonRange);
}
PASS_ON(Event)
