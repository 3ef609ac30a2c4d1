// What sliders and scroll bars share along their track: the thumb's length and place, and the page step of a
// click beside it.
#pragma once

struct TThumb {
    int Length = 0;
    int Position = 0;  // from the start of the track
};

// PageSize of the range Min .. Max (Min below Max) is visible; the thumb is never shorter than ShortestLength and
// stays on the track.
TThumb PlaceThumb(int TrackLength, int Min, int Max, int Value, int PageSize, int ShortestLength);

// The change of value for a click at Point of the track: back before the thumb, on after it, none on it (both
// ends count as the thumb). A page is PageSize - 1 with PageClicks, else 1.
int PageStep(int Point, const TThumb& Thumb, bool PageClicks, int PageSize);
