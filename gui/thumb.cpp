/*
 * Computes a thumb's pixels from a value range, and the value change for a click, without keeping
 * any state.
 */
#include "gui/thumb.h"

#include <cstdint>

TThumb PlaceThumb(int TrackLength, int Min, int Max, int Value, int PageSize, int ShortestLength) {
    TThumb Thumb;
    const float Ratio = static_cast<float>(PageSize) / static_cast<float>(Max - Min + PageSize);
    Thumb.Length = Ratio < 1 ? static_cast<int>(static_cast<float>(TrackLength) * Ratio) : TrackLength;
    if (Thumb.Length < ShortestLength) Thumb.Length = ShortestLength;
    // Spreads the range over the track the thumb leaves free: with a track of 100, range 0 .. 30
    // and page 10 the length is 25, and value 15 gives 15 * 75 / 30 = 37. The product is 64-bit so
    // that large ranges do not overflow it.
    Thumb.Position = static_cast<int>(std::int64_t(Value - Min) * (TrackLength - Thumb.Length) / (Max - Min));
    if (Thumb.Position + Thumb.Length > TrackLength) Thumb.Position = TrackLength - Thumb.Length;
    return Thumb;
}

int PageStep(int Point, const TThumb& Thumb, bool PageClicks, int PageSize) {
    const int Page = PageClicks ? PageSize - 1 : 1;
    if (Point < Thumb.Position) return -Page;
    if (Point > Thumb.Position + Thumb.Length) return Page;
    return 0;
}
