/*
 * Lays out a horizontal bar from six skin pieces: three for the empty track over the full width,
 * and three for the part that Current has of Maximum. Both setters end in update, which rebuilds
 * the pieces in DrawingList from Width, Height and getFill. Set the maximum before the value,
 * because setCurrent clamps to the maximum in force at that moment.
 */
#include "gui/progressbar.h"

#include <cstdint>

#include "foundation/error.h"
#include "foundation/numeric.h"
#include "gui/skin.h"

namespace {
constexpr int EMPTY_LEFT_SKIN = 324;
constexpr int EMPTY_MIDDLE_SKIN = 325;
constexpr int EMPTY_RIGHT_SKIN = 326;
constexpr int FILLED_LEFT_SKIN = 327;
constexpr int FILLED_MIDDLE_SKIN = 328;
constexpr int FILLED_RIGHT_SKIN = 329;
enum : int {
    EMPTY_LEFT,
    EMPTY_MIDDLE,
    EMPTY_RIGHT,
    FILLED_LEFT,
    FILLED_MIDDLE,
    FILLED_RIGHT,
    PROGRESSBAR_NUMBER_OF_PIECES
};

}  // namespace

CGUIProgressbar::CGUIProgressbar() { allocateDrawingList(PROGRESSBAR_NUMBER_OF_PIECES); }

int CGUIProgressbar::getMinimumWidth() {
    return SkinWidth(EMPTY_LEFT_SKIN) + SkinWidth(EMPTY_MIDDLE_SKIN) + SkinWidth(EMPTY_RIGHT_SKIN);
}

int CGUIProgressbar::getMinimumHeight() { return Skins[EMPTY_LEFT_SKIN].height; }

// The division drops the fraction: 1 of 1000 on a bar 200 wide gives 0, so no filled piece shows
// yet.
int CGUIProgressbar::getFill() const {
    // Byte counts of large downloads come as values; their product with the width needs 64 bits.
    return int(std::int64_t(Current) * Width / Maximum);
}

void CGUIProgressbar::update() {
    DrawingList[EMPTY_LEFT] = {EMPTY_LEFT_SKIN, 0, 0, SkinWidth(EMPTY_LEFT_SKIN), Height};
    DrawingList[EMPTY_MIDDLE] = {EMPTY_MIDDLE_SKIN, SkinWidth(EMPTY_LEFT_SKIN), 0,
                                 Width - SkinWidth(EMPTY_RIGHT_SKIN) - SkinWidth(EMPTY_LEFT_SKIN), Height};
    DrawingList[EMPTY_RIGHT] = {EMPTY_RIGHT_SKIN, Width - SkinWidth(EMPTY_RIGHT_SKIN), 0, SkinWidth(EMPTY_RIGHT_SKIN),
                                Height};
    const int Fill = getFill();
    DrawingList[FILLED_LEFT] = Fill > 0 ? TDrawingListEntry{FILLED_LEFT_SKIN, 0, 0, Fill, Height} : TDrawingListEntry{};
    // The middle piece ends where the right end's share begins.
    const int RightStart = Width - SkinWidth(FILLED_RIGHT_SKIN);
    // With a width of 100 and ends 5 wide, a fill of 98 gives a right piece of 3 at 95 and a
    // middle piece of 90 starting at 5.
    int MiddleEnd = Fill;
    // Cleared first, or a bar whose fill has shrunk would keep the right piece of an earlier
    // update.
    DrawingList[FILLED_RIGHT] = {};
    if (Fill > RightStart) {
        DrawingList[FILLED_RIGHT] = {FILLED_RIGHT_SKIN, RightStart, 0, Fill - RightStart, Height};
        MiddleEnd = RightStart;
    }
    DrawingList[FILLED_MIDDLE] = MiddleEnd > SkinWidth(FILLED_LEFT_SKIN)
                                     ? TDrawingListEntry{FILLED_MIDDLE_SKIN, SkinWidth(FILLED_LEFT_SKIN), 0,
                                                         MiddleEnd - SkinWidth(FILLED_LEFT_SKIN), Height}
                                     : TDrawingListEntry{};
}

void CGUIProgressbar::setMaximum(int maximum) try {
    // getFill divides by Maximum, so zero must not get in.
    CHECK_AS(maximum > 0, "maximum>0", maximum);
    Maximum = maximum;
    update();
}
PASS_ON(maximum)

void CGUIProgressbar::setCurrent(int current) try {
    Current = current;
    Clamp(Current, 0, Maximum);
    update();
}
PASS_ON(current)
