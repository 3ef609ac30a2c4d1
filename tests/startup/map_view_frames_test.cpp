// The map view drawn alone: while only what it shows by the clock is due, engine 2 sends only the view's drawing to
// the device, and the picture is the one a whole frame draws at the same moment.
#include <cstdint>
#include <vector>

#include "app/control.h"
#include "app/frame_drawing.h"
#include "foundation/clock.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/surface.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/support.h"

namespace {
class TMapViewFrames : public TDemoSession {
protected:
    // The screen after the game step's frame, and the triangles that frame sent to the device.
    struct TDrawnFrame {
        std::vector<TColor> Pixels;
        int Triangles = 0;
    };
    static TDrawnFrame drawWhenChanged() {
        const int Before = D3DCounters.Primitives;
        DrawFrameWhenChanged();
        CSurface* Engine = GetCurrentSurface();
        TRect Screen;
        Engine->getSurfaceRect(SCREEN_SURFACE, &Screen);
        return {Engine->readPixels(SCREEN_SURFACE, Screen), D3DCounters.Primitives - Before};
    }
};
}  // namespace

TEST_F(TMapViewFrames, AFrameDueInTheViewAloneDrawsOnlyThereAndLooksAsAWholeFrame) {
    enterWorldOnEngine(2);
    ASSERT_FALSE(HasFatalFailure());
    // Time stands still between the two frames compared; the demo world's animations and walkers make the view due
    // again and again while the panels around it rest.
    TDrivenClock Clock;
    RequestFrame();
    TDrawnFrame Previous = drawWhenChanged();
    // Frames drawn in the view alone that changed the picture.
    int ViewAloneFrames = 0;
    for (int Step = 0; Step < 40 && ViewAloneFrames < 3; ++Step) {
        SCOPED_TRACE(Step);
        const TWatchedArea View = GetWatchedArea();
        ASSERT_GT(View.Width, 0);
        ASSERT_GT(View.Height, 0);
        const std::int64_t Now = GetPictureMilliseconds();
        Clock.advanceMilliseconds(View.NextChange > Now && View.NextChange - Now < 1000 ? View.NextChange - Now : 100);
        const TDrawnFrame Due = drawWhenChanged();
        RequestFrame();
        const TDrawnFrame Whole = drawWhenChanged();
        ASSERT_TRUE(Due.Pixels == Whole.Pixels) << "the frame drawn for the view alone differs from a whole one";
        if (Due.Triangles < Whole.Triangles && Due.Pixels != Previous.Pixels) ++ViewAloneFrames;
        Previous = Whole;
    }
    EXPECT_EQ(ViewAloneFrames, 3);
}
