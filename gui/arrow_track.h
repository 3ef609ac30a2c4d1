// What button sliders and button scroll bars share: a track between two arrow buttons that move its value by its
// ButtonRange and repeat while held.
#pragma once
#include <memory>

#include "gui/button.h"
#include "gui/composite.h"
#include "gui/track.h"

class CGUIArrowTrack : public CGUIComposite {
public:
    struct TArrowLook {
        bool Vertical = false;
        int BackUpSkin = 0;  // the left or upper arrow, towards the minimum
        int BackDownSkin = 0;
        int ForwardUpSkin = 0;
        int ForwardDownSkin = 0;
        int BackEvent = 0;
        int ForwardEvent = 0;
    };

    // Always as thick as the track's kind; the track takes the length between the arrows, at least its least
    // length.
    void setSize(int _Width, int _Height) override;
    // What no child takes goes to the track: a notch over an arrow moves it too.
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleKey(int Key) override;
    // The arrows' events.
    void handleEvent(int Event) override;

protected:
    explicit CGUIArrowTrack(const TArrowLook& Look) : Look(Look) {}
    // The arrows first, then the track, each at the front: the list reads track, forward arrow, back arrow.
    void addChildren(std::unique_ptr<CGUITrack> NewTrack);
    // Both arrows' length along the track, known before they exist.
    int arrowsLength() const;

    CGUITrack* Track = nullptr;  // children
    CGUIButton* BackButton = nullptr;
    CGUIButton* ForwardButton = nullptr;

private:
    TArrowLook Look;
};
