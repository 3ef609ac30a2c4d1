// What sliders and scroll bars share: a track with a thumb that shows a value of a range, dragged by the mouse,
// paged by clicks beside the thumb and by the held-button repeat, stepped by wheel notches and two keys.
#pragma once
#include "gui/component.h"
#include "gui/thumb.h"

class CGUITrack : public CGUIElement {
public:
    // Then update.
    void setSize(int _Width, int _Height) override;
    void update() override;
    // While the thumb is dragged the value follows the pointer, wherever it is.
    bool handleMouseMove(int x, int y) override;
    // A press inside takes the capture; on the thumb it starts a drag.
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    // A release inside the track and not ending a drag moves a page towards the pointer.
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    // Notches move by ButtonRange; the held-button repeat pages towards the pointer.
    bool handleMouseWheel(int x, int y, int Code) override;
    // The two keys of the track's direction move by ButtonRange; with a modifier bit they are other keys.
    void handleKey(int Key) override;
    // Ends a press and a drag.
    void releaseCapture(CGUIComponent* Component) override;

    virtual void setValue(int _Value) = 0;

    int getMinimum() const { return _Min; }
    int getMaximum() const { return _Max; }
    int getPageSize() const { return PageSize; }
    const TThumb& getThumb() const { return Thumb; }

    int ButtonRange = 1;  // one notch, one key, one arrow-button event
    int _Value = 0;       // owners read it
    bool PageClicks = false;

protected:
    struct TTrackLook {
        bool Vertical = false;
        int TrackSkin = 0;
        int StartCapSkin = 0;  // the thumb's left or top end
        int MiddleSkin = 0;
        int EndCapSkin = 0;
        int BackKey = 0;  // towards the minimum
        int ForwardKey = 0;
    };

    explicit CGUITrack(const TTrackLook& Look);
    // Brings the value back onto what the track allows after a change, and redraws.
    virtual void settle() = 0;
    // The value for the thumb's start dragged to Along.
    virtual int draggedValue(int Along) = 0;

    int _Min = 0;
    int _Max = 0;
    int PageSize = 0;
    bool Enabled = false;  // the range holds more than one value
    bool Dragging = false;
    TThumb Thumb;

private:
    int along(int x, int y) const { return Look.Vertical ? y : x; }
    int trackLength() const { return Look.Vertical ? Height : Width; }
    bool inside(int x, int y) const;

    TTrackLook Look;
    bool Pressed = false;
    int GrabOffset = 0;
};
