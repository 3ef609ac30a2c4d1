/*
 * Lays out and drives a value track between two arrow buttons. A derived class builds the track
 * and hands it to addChildren, which must run before setSize and the input handlers, because these
 * use Track without a null test. The arrows send their events back to this object, where
 * handleEvent turns them into steps of the track's value. Keys go straight to the track.
 */
#include "gui/arrow_track.h"

#include <algorithm>

#include "foundation/error.h"
#include "gui/layout.h"
#include "gui/skin.h"

void CGUIArrowTrack::addChildren(std::unique_ptr<CGUITrack> NewTrack) {
    auto Back =
        std::make_unique<CGUIButton>(Look.BackUpSkin, Look.BackDownSkin, nullptr, true, 0, 0, this, Look.BackEvent);
    auto Forward = std::make_unique<CGUIButton>(Look.ForwardUpSkin, Look.ForwardDownSkin, nullptr, true, 0, 0, this,
                                                Look.ForwardEvent);
    NewTrack->PageClicks = true;
    BackButton = Back.get();
    addChild(Back.release());
    ForwardButton = Forward.get();
    addChild(Forward.release());
    Track = NewTrack.get();
    addChild(NewTrack.release());
}

// Measured on the up skins, the same ones from which each button takes its size, so it agrees with
// the offsets setSize gets from the buttons.
int CGUIArrowTrack::arrowsLength() const {
    const TSkin& Back = Skins[Look.BackUpSkin];
    const TSkin& Forward = Skins[Look.ForwardUpSkin];
    return Look.Vertical ? Back.height + Forward.height : Back.width + Forward.width;
}

void CGUIArrowTrack::setSize(int _Width, int _Height) try {
    const TSkinProperties& Layout = SkinProperties;
    if (Look.Vertical) {
        const int Thickness = Layout.Scrollbars.ScrollbarWidth;
        // With arrows of 32 together and a least track height of 20, a _Height of 100 leaves the
        // track 68. A _Height of 40 would leave 8, so the track gets 20 and the whole becomes 52,
        // more than was asked.
        const int Length = std::max(_Height - arrowsLength(), Track->getMinimumHeight());
        Track->setSize(Thickness, Length);
        Track->update();
        CGUIComponent::setSize(Thickness, Length + arrowsLength());
        Track->setOffset(0, BackButton->getHeight());
        ForwardButton->setOffset(0, BackButton->getHeight() + Length);
    } else {
        const int Thickness = Layout.Scrollbars.SliderHeight;
        const int Length = std::max(_Width - arrowsLength(), Track->getMinimumWidth());
        Track->setSize(Length, Thickness);
        Track->update();
        CGUIComponent::setSize(Length + arrowsLength(), Thickness);
        Track->setOffset(BackButton->getWidth(), 0);
        ForwardButton->setOffset(BackButton->getWidth() + Length, 0);
    }
    BackButton->setOffset(0, 0);
}
PASS_ON(_Width, _Height)

bool CGUIArrowTrack::handleMouseWheel(int x, int y, int Code) try {
    if (!CGUIComposite::handleMouseWheel(x, y, Code)) Track->handleMouseWheel(x, y, Code);
    return true;
}
PASS_ON(Code)

void CGUIArrowTrack::handleKey(int Key) try { Track->handleKey(Key); }
PASS_ON(Key)

void CGUIArrowTrack::handleEvent(int Event) try {
    // From a value of 10 with a ButtonRange of 3, back asks for 7 and forward for 13; keeping to
    // the limits is left to setValue.
    if (Event == Look.BackEvent) Track->setValue(Track->_Value - Track->ButtonRange);
    if (Event == Look.ForwardEvent) Track->setValue(Track->_Value + Track->ButtonRange);
}
PASS_ON(Event)
