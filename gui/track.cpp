/*
 * Turns mouse, wheel and key input into changes of _Value and shows the value as a thumb of three
 * pieces. The handlers change _Value without regard to its limits and then call settle, which the
 * derived class supplies to bring it back and redraw. update computes Thumb from range and value,
 * and the handlers compare the pointer with that same Thumb, so it must be current before input
 * arrives.
 */
#include "gui/track.h"

#include "foundation/error.h"
#include "gui/button.h"
#include "gui/skin.h"

namespace {
constexpr int TRACK_NUMBER_OF_PIECES = 4;  // the track and the thumb's three pieces
constexpr int TRACK_NOTCH_AWAY = 1;
constexpr int TRACK_NOTCH_TOWARDS = 2;
}  // namespace

CGUITrack::CGUITrack(const TTrackLook& Look) : Look(Look) { allocateDrawingList(TRACK_NUMBER_OF_PIECES); }

void CGUITrack::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

void CGUITrack::update() {
    DrawingList[0] = {Look.TrackSkin, 0, 0, Width, Height};
    // Emptied before the test of Enabled, so that a disabled track does not keep the thumb of an
    // earlier update.
    for (int Piece = 1; Piece < TRACK_NUMBER_OF_PIECES; ++Piece) DrawingList[Piece] = {};
    // PlaceThumb divides by _Max - _Min, so a range of one value must not get past this line.
    if (!Enabled) return;
    const TSkin& Start = Skins[Look.StartCapSkin];
    const TSkin& End = Skins[Look.EndCapSkin];
    if (Look.Vertical) {
        // The two caps together are the shortest length, so the middle piece between them never
        // gets a negative size.
        Thumb = PlaceThumb(Height, _Min, _Max, _Value, PageSize, Start.height + End.height);
        DrawingList[1] = {Look.StartCapSkin, 0, Thumb.Position};
        DrawingList[2] = {Look.MiddleSkin, 0, Thumb.Position + Start.height, Width,
                          Thumb.Length - End.height - Start.height};
        DrawingList[3] = {Look.EndCapSkin, 0, Thumb.Position + Thumb.Length - End.height};
    } else {
        Thumb = PlaceThumb(Width, _Min, _Max, _Value, PageSize, Start.width + End.width);
        DrawingList[1] = {Look.StartCapSkin, Thumb.Position, 0};
        DrawingList[2] = {Look.MiddleSkin, Thumb.Position + Start.width, 0, Thumb.Length - Start.width - End.width,
                          Height};
        DrawingList[3] = {Look.EndCapSkin, Thumb.Position + Thumb.Length - End.width, 0};
    }
}

bool CGUITrack::inside(int x, int y) const { return In(x, 0, Width) && In(y, 0, Height); }

bool CGUITrack::handleLeftButtonDown(int x, int y, int) try {
    if (!Enabled) return true;
    Pressed = true;
    setCapture(this);
    const int Point = along(x, y);
    if (In(Point, Thumb.Position, Thumb.Position + Thumb.Length)) {
        // Keeps the thumb from jumping to the pointer: grabbed at 47 with its start at 40, the
        // offset is 7, and a move to 60 asks draggedValue for 53.
        GrabOffset = Point - Thumb.Position;
        Dragging = true;
    }
    return true;
}
PASS_ON(x, y)

bool CGUITrack::handleMouseMove(int x, int y) try {
    if (!Enabled || !Dragging) return true;
    _Value = draggedValue(along(x, y) - GrabOffset);
    settle();
    return true;
}
PASS_ON(x, y)

bool CGUITrack::handleLeftButtonUp(int x, int y, int) try {
    if (Pressed) releaseCapture(this);
    Pressed = false;
    if (Enabled && !Dragging && inside(x, y)) {
        _Value += PageStep(along(x, y), Thumb, PageClicks, PageSize);
        settle();
    }
    return true;
}
PASS_ON(x, y)

bool CGUITrack::handleMouseWheel(int x, int y, int Code) try {
    if (!Enabled) return true;
    if (Code == TRACK_NOTCH_AWAY) _Value -= ButtonRange;
    if (Code == TRACK_NOTCH_TOWARDS) _Value += ButtonRange;
    // Repeats only for a press that began beside the thumb; PageStep gives 0 once the thumb lies
    // under the pointer, so the paging stops there.
    if (Code == HELD_BUTTON_REPEAT && Pressed && !Dragging && inside(x, y)) {
        _Value += PageStep(along(x, y), Thumb, PageClicks, PageSize);
    }
    settle();
    return true;
}
PASS_ON(Code)

void CGUITrack::handleKey(int Key) try {
    if (!Enabled) return;
    if (Key == Look.BackKey) _Value -= ButtonRange;
    if (Key == Look.ForwardKey) _Value += ButtonRange;
    settle();
}
PASS_ON(Key)

void CGUITrack::releaseCapture(CGUIComponent* Component) {
    // handleMouseMove drags for as long as Dragging is set, so the flag must not outlive the
    // capture.
    Dragging = false;
    Pressed = false;
    CGUIElement::releaseCapture(Component);
}
