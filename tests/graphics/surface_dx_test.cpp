/*
 * Drives the drawing engine CSurfaceDX through its public calls and judges it by the pixels,
 * rectangles, counters and lost flags it hands back. A test normally starts from the
 * SoftwareEngine fixture, adjusts the global DDMachine if it needs a different machine, and then
 * calls startWindowed, because the surfaces come into being with the view mode and not with
 * InitSurfaces. Pictures made from a fixed pattern are uploaded, drawn on and read back, and float
 * or integer formulas at the top and inside the tests give the expected value of each pixel.
 * DDMachine, Preferences and the frame counters are global, so whatever a test changes there has
 * to be put back or reset.
 */
#include "graphics/dx/surface_dx.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/window.h"
#include "tests/graphics/colours.h"
#include "tests/support/support.h"

namespace {
// Every byte value in every channel, in a different order per channel.
TColor PatternAt(int X, int Y) { return TColor((X + 7 * Y) % 256, (3 * X + Y) % 256, (5 * X + 11 * Y) % 256); }

// The light of a quad at pixel (X, Y) as the two triangles of its strip shade it, in floats, and a component lit by it.
float QuadLightAt(const TRect& Quad, const int* Corners, int X, int Y) {
    // The half pixel samples at the pixel's centre. In the quad {40, 0, 100, 10}, pixel (40, 5)
    // has U = 0.5 / 100 = 0.005 and V = 5.5 / 10 = 0.55. The corners run top left, top right,
    // bottom left, bottom right, and U + V = 1 is the diagonal from top right to bottom left on
    // which the two triangles meet.
    const float U = (X + 0.5f - Quad.x) / Quad.width, V = (Y + 0.5f - Quad.y) / Quad.height;
    if (U + V <= 1.0f) {
        // The upper left triangle starts from corner 0 and adds the slope along the top edge and
        // down the left edge. Corner 3 has no say here, so a quad with four different corners is
        // not shaded bilinearly.
        const float Upward = Corners[0] + U * (Corners[1] - Corners[0]);
        return Upward + V * (Corners[2] - Corners[0]);
    }
    // The lower right triangle starts from corner 3 and walks back towards corners 2 and 1. With
    // black left and white right corners, U = 0.995 gives 255 + 0.005 * (0 - 255) = 253.7.
    const float Downward = Corners[3] + (1.0f - U) * (Corners[2] - Corners[3]);
    return Downward + (1.0f - V) * (Corners[1] - Corners[3]);
}

// The pattern over Width x Height pixels, as the RGB bytes writePixels takes.
std::vector<std::uint8_t> PatternPicture(int Width, int Height) {
    std::vector<std::uint8_t> Picture;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            const TColor Color = PatternAt(X, Y);
            // Three bytes per pixel, row after row with no padding between rows, so the picture's
            // size is Width * Height * 3.
            Picture.insert(Picture.end(), {std::uint8_t(Color.R), std::uint8_t(Color.G), std::uint8_t(Color.B)});
        }
    return Picture;
}

// The pattern's pixel at (X, Y) inside a quad with these four corner lights, each channel shaded in floats.
TColor ShadedPatternAt(const TRect& Quad, const TColor* Corners, int X, int Y) {
    // QuadLightAt interpolates one component at a time, so the corner colours are split into one
    // array per channel, in the same corner order.
    const int Reds[4] = {Corners[0].R, Corners[1].R, Corners[2].R, Corners[3].R};
    const int Greens[4] = {Corners[0].G, Corners[1].G, Corners[2].G, Corners[3].G};
    const int Blues[4] = {Corners[0].B, Corners[1].B, Corners[2].B, Corners[3].B};
    // The pattern is taken at surface coordinates, not relative to the quad, so this fits only
    // where PatternPicture was uploaded at (0, 0).
    const TColor Before = PatternAt(X, Y);
    const auto Lit = [&](int Component, const int* Lights) {
        // The product is truncated, not rounded: a component of 255 under a light of 253.7 becomes
        // 253. Tests compare the result exactly, so a change of rounding here shows up as wrong
        // pixels.
        return static_cast<int>(Component * QuadLightAt(Quad, Lights, X, Y) / 255.0f);
    };
    return TColor(Lit(Before.R, Reds), Lit(Before.G, Greens), Lit(Before.B, Blues));
}
}  // namespace

// A started software engine in windowed mode on a hidden 640 x 480 window.
class SoftwareEngine : public ::testing::Test {
protected:
    // The machine description goes back to its defaults before the engine starts. No view mode is
    // set here, which leaves each test free to change DDMachine first.
    void SetUp() override {
        DDMachine = TDDMachine();
        Window = OpenMainWindow("test", 640, 480, false);
        Engine.InitSurfaces();
    }
    // Mirrors SetUp in reverse: the engine gives up its surfaces while the window still exists,
    // and DDMachine is reset so that a test's special machine does not reach the next one.
    void TearDown() override {
        Engine.ExitSurfaces();
        CloseMainWindow();
        DDMachine = TDDMachine();
    }
    // The last argument forces a new surface set; with false the engine may keep the one it has.
    // ASSERT_TRUE leaves only this helper when it fails, not the calling test.
    void startWindowed() { ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false)); }
    TColor at(int Surface, int X, int Y) { return Engine.readPixel(Surface, X, Y); }
    // Covers the rectangle the engine reports for the surface, so it follows a change of size. It
    // counts as one draw operation in the frame counters.
    void fill(int Surface, TColor Color) {
        TRect Area;
        Engine.getSurfaceRect(Surface, &Area);
        Engine.fillRectangle(Surface, Area, Color, 255);
    }

    TWindowHandle Window = nullptr;
    CSurfaceDX Engine;
};

TEST_F(SoftwareEngine, CreatesTheSurfaceSetOnceUntilSomethingChanges) {
    startWindowed();
    EXPECT_EQ(Engine.ViewMode, WINDOWED_MODE);
    EXPECT_EQ(Engine.getNumberOfSpriteSurfaces(), 16);
    EXPECT_TRUE(Engine.supportsLightEffects());
    struct {
        int Surface;
        TRect Expected;
    } Rects[] = {{PRIMARY_SURFACE, {0, 0, 640, 480}},    {SCREEN_SURFACE, {0, 0, 640, 480}},
                 {TEMP_SURFACE, {0, 0, 480, 352}},       {STRETCH_SURFACE, {0, 0, 550, 440}},
                 {CACHE_SURFACE, {0, 0, 512, 384}},      {AUTOMAP_SURFACE, {0, 0, 106, 106}},
                 {SPRITE_SURFACE + 15, {0, 0, 320, 320}}};
    // The stated sizes are those of a 640 x 480 window. The first two surfaces follow the window,
    // and SPRITE_SURFACE + 15 is the last of the sixteen sprite pages.
    for (auto& Case : Rects) {
        SCOPED_TRACE(Case.Surface);
        TRect Rect;
        Engine.getSurfaceRect(Case.Surface, &Rect);
        EXPECT_EQ(Rect, Case.Expected);
        // Kind 1 is what surfaces get with the default video memory. Without video memory the same
        // query gives 2, and 0 stands for a surface that does not exist.
        EXPECT_EQ(Engine.getSurfaceMemory(Case.Surface), 1);
    }
    // There are three consumers, numbered 0 to 2, each with its own flag. Reading a flag clears
    // it, so each consumer learns once that the surfaces are new and must be filled again.
    for (int Type = 0; Type < 3; ++Type) EXPECT_TRUE(Engine.testAndClearLost(Type));

    // Setting the same mode again without force keeps the surfaces, so the flag cleared above
    // stays clear. Only the forced call that follows makes a new set.
    startWindowed();
    EXPECT_FALSE(Engine.testAndClearLost(1));
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, true));
    // A set made outside a frame (a change of view mode) still reaches each consumer after the next frame's check.
    startWindowed();
    EXPECT_TRUE(Engine.testAndClearLost(0));
    EXPECT_TRUE(Engine.testAndClearLost(2));
    // The second read in a row finds the flag already cleared by the first.
    EXPECT_FALSE(Engine.testAndClearLost(2));

    // The surface number is checked, and 22 is out of range. Drawing calls treat such numbers
    // differently: they ignore them.
    EXPECT_FAILS_WITH(Engine.getSurfaceRect(22, nullptr), "In(Surface,0,NUMBER_OF_SURFACES-1) [bug0000290]");
}

TEST_F(SoftwareEngine, WithoutVideoMemoryKeepsTheRequiredSpritePagesInSystemMemory) {
    // This takes effect although InitSurfaces has already run, since memory for the surfaces is
    // handed out in setViewMode.
    DDMachine.VideoMemoryBytes = 0;
    startWindowed();
    EXPECT_EQ(Engine.getNumberOfSpriteSurfaces(), 8);
    // Eight pages are numbered 0 to 7, so page 7 is the last one present and page 8 has no memory
    // at all.
    EXPECT_EQ(Engine.getSurfaceMemory(SPRITE_SURFACE + 7), 2);
    EXPECT_EQ(Engine.getSurfaceMemory(SPRITE_SURFACE + 8), 0);
    EXPECT_EQ(Engine.getSurfaceMemory(TEMP_SURFACE), 2);
}

TEST_F(SoftwareEngine, TooFewColoursIsFatalAndLeavesNoSurfaces) {
    DDMachine.DisplayBitsPerPixel = 8;
    // FatalCode runs the call and yields the code of the fatal error it ends in. Afterwards the
    // engine must look as if no mode had ever been set, with no half-made surface set left behind.
    EXPECT_EQ(FatalCode([&] { Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false); }), 9);
    EXPECT_EQ(Engine.ViewMode, NO_VIEW_MODE);
    EXPECT_EQ(Engine.getSurfaceMemory(PRIMARY_SURFACE), 0);
}

TEST_F(SoftwareEngine, BadViewModeArgumentsFailTheirChecks) {
    // A valid window handle is put in place so that the window check cannot be the one that fails
    // in the next two calls.
    Engine.hWindow = Window;
    EXPECT_FAILS_WITH(Engine.setVideoMode(3, nullptr), "VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE");
    EXPECT_FAILS_WITH(Engine.setVideoMode(FULLSCREEN_MODE, nullptr), "VMode==WINDOWED_MODE || GMode!=NULL");
    // Now the mode is valid and, being windowed, needs no display mode, which leaves the missing
    // window as the only reason to fail.
    Engine.hWindow = nullptr;
    EXPECT_FAILS_WITH(Engine.setVideoMode(WINDOWED_MODE, nullptr), "hWindow!=NULL");
}

TEST_F(SoftwareEngine, WithoutLightDeviceKeepsAPlainTempSurfaceAndDrawsNoLight) {
    DDMachine.LightEffects = false;
    startWindowed();
    EXPECT_FALSE(Engine.supportsLightEffects());
    EXPECT_NE(Engine.getSurfaceMemory(TEMP_SURFACE), 0);
    // White under four black corners would turn black if any light were applied, so a pixel that
    // stays white proves the call did nothing.
    fill(TEMP_SURFACE, WHITE);
    const TRect Quad{0, 0, 10, 10};
    const TColor Corners[4] = {BLACK, BLACK, BLACK, BLACK};
    Engine.drawLightQuads(TEMP_SURFACE, 1, &Quad, Corners);
    EXPECT_EQ(at(TEMP_SURFACE, 5, 5), WHITE);
}

TEST_F(SoftwareEngine, FillsLinesAndFramesAreOpaqueAndClipped) {
    startWindowed();
    fill(SCREEN_SURFACE, BLACK);
    // The alpha of 128 must have no effect. Blended over black it would give about (100, 50, 25)
    // instead of the full colour. The rectangle covers columns 10 to 14, so column 15 is the first
    // one outside.
    Engine.fillRectangle(SCREEN_SURFACE, 10, 10, 5, 5, 200, 100, 50, 128);
    EXPECT_EQ(at(SCREEN_SURFACE, 14, 14), TColor(200, 100, 50));
    EXPECT_EQ(at(SCREEN_SURFACE, 15, 14), BLACK);

    // The clip leaves columns 25 to 29 and rows 20 to 26. Pixel (25, 27) belongs to the rectangle
    // but lies one row below the clip.
    Engine.fillRectangleClipped(SCREEN_SURFACE, 20, 20, 10, 10, 255, 0, 0, {25, 0, 100, 27}, 255);
    EXPECT_EQ(at(SCREEN_SURFACE, 24, 21), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 25, 26), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 25, 27), BLACK);

    // A length of 3 starting at 40 covers 40, 41 and 42; the pixel at 43 must stay untouched.
    Engine.drawHorizontalLine(SCREEN_SURFACE, 40, 40, 3, 0, 0, 255);
    Engine.drawVerticalLine(SCREEN_SURFACE, 50, 40, 3, 0, 0, 255);
    EXPECT_EQ(at(SCREEN_SURFACE, 42, 40), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 43, 40), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 50, 42), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 50, 43), BLACK);

    Engine.drawFrame(SCREEN_SURFACE, 100, 100, 9, 40, 5, 255, 255, 255);  // too narrow for bars: filled
    EXPECT_EQ(at(SCREEN_SURFACE, 104, 120), WHITE);
    // The bars take columns 200 to 204 and 205 to 209 and meet without a gap. Column 204, probed
    // below, is the inner edge of the left bar.
    Engine.drawFrame(SCREEN_SURFACE, 200, 100, 10, 40, 5, 255, 255, 255);  // exactly two bars wide
    Engine.drawFrame(SCREEN_SURFACE, 300, 100, 20, 20, 2, 255, 255, 255);
    for (TColor Pixel : {at(SCREEN_SURFACE, 300, 100), at(SCREEN_SURFACE, 319, 100), at(SCREEN_SURFACE, 300, 119),
                         at(SCREEN_SURFACE, 319, 119), at(SCREEN_SURFACE, 301, 110), at(SCREEN_SURFACE, 204, 120)})
        EXPECT_EQ(Pixel, WHITE);
    // With bars 2 thick, the hollow part of the 20 x 20 frame runs from 302 to 317 across and from
    // 102 to 117 down. These are its first and last pixels.
    EXPECT_EQ(at(SCREEN_SURFACE, 302, 102), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 317, 117), BLACK);

    // Clipping removes parts of the frame instead of moving its edges: the left bar at 400
    // vanishes, and no new bar appears at the clip's edge. The right bar keeps its place at 418
    // and 419.
    Engine.drawFrameClipped(SCREEN_SURFACE, 400, 100, 20, 20, 2, 255, 255, 255, {410, 0, 100, 200});
    EXPECT_EQ(at(SCREEN_SURFACE, 400, 100), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 419, 110), WHITE);

    // An empty rectangle is accepted and draws nothing, unlike an empty source rectangle in a
    // copy, which fails a check.
    Engine.fillRectangle(SCREEN_SURFACE, 0, 0, 0, 10, 255, 255, 255, 255);
    EXPECT_EQ(at(SCREEN_SURFACE, 0, 0), BLACK);
}

TEST_F(SoftwareEngine, UploadsWithAndWithoutAlphaAndRecoloured) {
    startWindowed();
    // With alpha, each pixel is four bytes. Alpha 0 yields the fixed grey 64 whatever the colour
    // bytes say, while alpha 1 already keeps the colour in full, so alpha acts as a switch and not
    // as a blend.
    const std::uint8_t Rgba[] = {10, 20, 30, 0, 10, 20, 30, 1};
    Engine.writePixels(CACHE_SURFACE, 0, 0, 2, 1, Rgba, true);
    EXPECT_EQ(at(CACHE_SURFACE, 0, 0), TColor(64, 64, 64));
    EXPECT_EQ(at(CACHE_SURFACE, 1, 0), TColor(10, 20, 30));

    // The rows are packed, so the third triple starts the second row and lands at (5, 6).
    const std::uint8_t Rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Engine.writePixels(CACHE_SURFACE, 5, 5, 2, 2, Rgb, false);
    EXPECT_EQ(at(CACHE_SURFACE, 6, 5), TColor(4, 5, 6));
    EXPECT_EQ(at(CACHE_SURFACE, 5, 6), TColor(7, 8, 9));

    // The first pixel's mask picks the first colour, and the grey 100 is scaled by it: 100 * 255 /
    // 256 = 99 in red and 0 elsewhere. The second pixel's mask of 9, 9, 9 picks no colour and
    // leaves the data as it is.
    const std::uint8_t Data[] = {100, 100, 100, 100, 100, 100};
    const std::uint8_t Mask[] = {255, 255, 0, 9, 9, 9};
    const TColor Colors[4] = {RED, BLUE, WHITE, WHITE};
    Engine.writeColorizedPixels(CACHE_SURFACE, 20, 0, 2, 1, Data, Mask, Colors);
    EXPECT_EQ(at(CACHE_SURFACE, 20, 0), TColor(99, 0, 0));
    EXPECT_EQ(at(CACHE_SURFACE, 21, 0), TColor(100, 100, 100));
}

// Uploads are not checked against the surface by their callers, so the engine must not write past it.
TEST_F(SoftwareEngine, DrawingOutsideTheSurfaceOrTheSurfaceSetTouchesNothingElse) {
    startWindowed();
    fill(AUTOMAP_SURFACE, BLACK);
    const auto Image = SolidImage(20, 20, RED);
    // The automap surface is 106 x 106, so of this 20 x 20 image only columns 96 to 105 and rows 0
    // to 9 are inside. It overhangs at the right and at the top.
    Engine.writePixels(AUTOMAP_SURFACE, 96, -10, 20, 20, Image.data(), false);
    const TColor Colors[4] = {WHITE, BLACK, BLACK, BLACK};
    // Without a mask the first colour applies to the whole image. The red source counts as grey
    // 76, which white scales to 76 * 255 / 256 = 75. Only columns 0 to 9 and rows 100 to 105 are
    // visible.
    Engine.writeColorizedPixels(AUTOMAP_SURFACE, -10, 100, 20, 20, Image.data(), nullptr, Colors);
    // Column 106 is the first one past the right edge, and -1 the last one before the left edge.
    Engine.drawPoint(AUTOMAP_SURFACE, 106, 0, 255, 255, 255);
    Engine.drawPoint(AUTOMAP_SURFACE, -1, 50, 255, 255, 255);
    EXPECT_EQ(at(AUTOMAP_SURFACE, 105, 9), RED);
    EXPECT_EQ(at(AUTOMAP_SURFACE, 95, 0), BLACK);
    EXPECT_EQ(at(AUTOMAP_SURFACE, 9, 105), TColor(76 * 255 / 256, 76 * 255 / 256, 76 * 255 / 256));
    EXPECT_EQ(at(AUTOMAP_SURFACE, 10, 105), BLACK);
    Engine.drawPoint(AUTOMAP_SURFACE, 50, 50, 1, 2, 3);
    EXPECT_EQ(at(AUTOMAP_SURFACE, 50, 50), TColor(1, 2, 3));

    // Nor do surface numbers outside the set reach past the engine's surface table.
    Engine.fillRectangle(NUMBER_OF_SURFACES, 0, 0, 10, 10, 255, 255, 255, 255);
    // Both ends of the table are tried, as target and, in the copy below, as source. A bad number
    // makes the whole call do nothing.
    Engine.drawPoint(-1, 0, 0, 255, 255, 255);
    Engine.writePixels(NUMBER_OF_SURFACES, 0, 0, 20, 20, Image.data(), false);
    Engine.copyRectangleClipped(AUTOMAP_SURFACE, 0, 0, -1, {0, 0, 10, 10}, UNLIMITED_CLIP);
    EXPECT_EQ(at(AUTOMAP_SURFACE, 0, 0), BLACK);
}

TEST_F(SoftwareEngine, CopiesAreClippedToTheTargetAndLeaveOutTheKeyColour) {
    startWindowed();
    fill(SCREEN_SURFACE, BLACK);
    fill(SPRITE_SURFACE, MAGENTA);
    // The page is all key colour except for a red square on columns and rows 8 to 23. Those two
    // borders explain the pixels probed below.
    Engine.fillRectangle(SPRITE_SURFACE, 8, 8, 16, 16, 255, 0, 0, 255);

    Engine.copyRectangleTransparent(SCREEN_SURFACE, 100, 100, SPRITE_SURFACE, {0, 0, 32, 32}, MAGENTA);
    EXPECT_EQ(at(SCREEN_SURFACE, 100, 100), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 108, 108), RED);

    // The clip leaves columns 302 to 308, and the red square starts at 308, so exactly one red
    // column is drawn. Column 307 is key colour and 309 is clipped; both stay black for different
    // reasons.
    Engine.copyRectangleTransparentClipped(SCREEN_SURFACE, 300, 300, SPRITE_SURFACE, {0, 0, 32, 32}, MAGENTA,
                                           {302, 300, 7, 32});
    EXPECT_EQ(at(SCREEN_SURFACE, 307, 310), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 308, 310), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 309, 310), BLACK);

    // A plain copy draws the key colour too. The part past the bottom right corner is dropped, so
    // the screen's last pixel shows source pixel (9, 9).
    Engine.copyRectangle(SCREEN_SURFACE, 630, 470, SPRITE_SURFACE, {0, 0, 32, 32});
    EXPECT_EQ(at(SCREEN_SURFACE, 630, 470), MAGENTA);
    EXPECT_EQ(at(SCREEN_SURFACE, 639, 479), RED);
    // Clipping at the left and top must also move the source start: target (0, 0) shows source (8,
    // 8), which is red, and target (16, 16) shows source (24, 24), just past the square.
    Engine.copyRectangle(SCREEN_SURFACE, -8, -8, SPRITE_SURFACE, {0, 0, 32, 32});
    EXPECT_EQ(at(SCREEN_SURFACE, 0, 0), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 16, 16), MAGENTA);

    Engine.copyRectangleClipped(SCREEN_SURFACE, 200, 200, SPRITE_SURFACE, {0, 0, 32, 32}, {210, 210, 5, 5});
    EXPECT_EQ(at(SCREEN_SURFACE, 209, 212), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 212, 212), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 215, 212), BLACK);

    // Empty and negative source sizes are refused outright; callers have to leave such copies out
    // themselves.
    EXPECT_FAILS_WITH(Engine.copyRectangle(SCREEN_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 0, 32}),
                      "FromRect.width>0 && FromRect.height>0");
    EXPECT_FAILS_WITH(Engine.copyRectangleTransparent(SCREEN_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 32, -1}, MAGENTA),
                      "FromRect.width>0 && FromRect.height>0");
}

// Sprite pages copy by opaque masks kept per 32 x 32 tile; the cache surface keeps none and tests each pixel. Both
// must draw the same, whatever the key pattern, the piece of the page, a key change or a later write into the page.
TEST_F(SoftwareEngine, KeyedCopiesFromSpritePagesDrawWhatAPixelByPixelTestDraws) {
    startWindowed();
    constexpr int PAGE = 320;
    // Also used as a key further down, so it has to occur among the page's opaque pixels.
    const TColor Other{10, 200, 30};
    // Per tile one pattern: all key, all opaque, odd columns, scattered, only the tile's edge columns, 3 x 3 checks.
    const auto KeyAt = [](int X, int Y) {
        const int InX = X % 32, InY = Y % 32;
        // Tiles are numbered row by row, ten to a row, and take the six patterns in turn. The tile
        // at column 3 of row 1 has number 13, and 13 % 6 = 1 makes it fully opaque.
        switch ((X / 32 + Y / 32 * 10) % 6) {
            case 0:
                return true;
            case 1:
                return false;
            case 2:
                return InX % 2 == 1;
            case 3:
                // Both factors leave 4 when divided by 5, so the key falls where (X + Y) % 5 is 0
                // or 4. A period of 5 does not divide the tile's 32, so each tile cuts the pattern
                // at a different place.
                return (X * 7919 + Y * 104729) % 5 < 2;
            case 4:
                // Only the first and last columns are opaque, the pixels at the two ends of a
                // tile's row.
                return InX != 0 && InX != 31;
            default:
                return (InX / 3 + InY / 3) % 2 == 0;
        }
    };
    std::vector<std::uint8_t> Page;
    for (int Y = 0; Y < PAGE; ++Y)
        for (int X = 0; X < PAGE; ++X) {
            // A third of the opaque pixels get Other, and the rest a gradient whose blue of 90 can
            // never equal Other's 30. With Other as the key, just that third drops out and the
            // magenta pixels become opaque.
            const TColor Color = KeyAt(X, Y) ? MAGENTA : (X + Y) % 3 == 0 ? Other : TColor(X % 256, Y % 256, 90);
            Page.insert(Page.end(), {std::uint8_t(Color.R), std::uint8_t(Color.G), std::uint8_t(Color.B)});
        }
    // Both surfaces receive the same bytes, and the cache surface is large enough for the whole
    // page, so any difference in the results comes from the way of copying.
    Engine.writePixels(SPRITE_SURFACE, 0, 0, PAGE, PAGE, Page.data(), false);
    Engine.writePixels(CACHE_SURFACE, 0, 0, PAGE, PAGE, Page.data(), false);

    // After the single tiles come pieces that cut them: {31, 31, 2, 2} takes one pixel from each
    // of four tiles, {100, 50, 1, 70} is a single column running over several tile rows, and the
    // last one ends at the page's bottom right corner.
    const TRect Pieces[] = {{0, 0, 32, 32},   {32, 0, 32, 32},  {64, 0, 32, 32},    {96, 32, 32, 32},
                            {128, 0, 32, 32}, {160, 0, 32, 32}, {5, 3, 40, 17},     {31, 31, 2, 2},
                            {100, 50, 1, 70}, {63, 0, 65, 33},  {0, 0, PAGE, PAGE}, {289, 300, 31, 20}};
    const auto Compare = [&](TColor Key) {
        for (const TRect& Piece : Pieces) {
            SCOPED_TRACE(testing::Message() << Piece.x << "," << Piece.y << " " << Piece.width << "x" << Piece.height);
            // The target starts at (7, 9), off the 32 pixel grid, so source and target are not
            // aligned alike. Even the whole page ends at column 326 and row 328, inside the
            // screen.
            const TRect Drawn{7, 9, Piece.width, Piece.height};
            // The same background before both copies makes skipped pixels comparable as well: a
            // pixel drawn by only one of the two shows up as a difference.
            fill(SCREEN_SURFACE, BLUE);
            Engine.copyRectangleTransparent(SCREEN_SURFACE, Drawn.x, Drawn.y, SPRITE_SURFACE, Piece, Key);
            const std::vector<TColor> FromPage = Engine.readPixels(SCREEN_SURFACE, Drawn);
            fill(SCREEN_SURFACE, BLUE);
            Engine.copyRectangleTransparent(SCREEN_SURFACE, Drawn.x, Drawn.y, CACHE_SURFACE, Piece, Key);
            EXPECT_EQ(FromPage, Engine.readPixels(SCREEN_SURFACE, Drawn));
        }
    };
    Compare(MAGENTA);
    // The last piece compared is 31 wide and covers columns 7 to 37, so column 39 still shows the
    // background.
    EXPECT_EQ(at(SCREEN_SURFACE, 7 + 32, 9), BLUE);

    // Writes after the masks were found: a fill across tiles, an upload and a copy into the page.
    for (const int Surface : {SPRITE_SURFACE, CACHE_SURFACE}) {
        // The same three writes go to both surfaces, or the comparison would no longer hold. This
        // fill covers columns 20 to 69 and rows 20 to 49 and so touches six tiles, none of them
        // completely.
        Engine.fillRectangle(Surface, 20, 20, 50, 30, MAGENTA.R, MAGENTA.G, MAGENTA.B, 255);
        // Read as rows of 40 pixels, the 40 x 8 upload uses up exactly the page's first 320
        // pixels. It spans the tile border at column 160.
        Engine.writePixels(Surface, 130, 10, 40, 8, Page.data(), false);
        Engine.copyRectangle(Surface, 200, 200, TEMP_SURFACE, {0, 0, 40, 40});
    }
    // The key is the same as before, so masks kept from before the writes would draw the old
    // shapes and differ from the cache surface.
    Compare(MAGENTA);
    Compare(Other);  // a new key: the masks are found again
}

TEST_F(SoftwareEngine, StretchesScaleAndTransparentOnesGoThroughTheStagingSurfaces) {
    startWindowed();
    fill(SCREEN_SURFACE, BLACK);
    fill(SPRITE_SURFACE, MAGENTA);
    Engine.fillRectangle(SPRITE_SURFACE, 0, 0, 2, 2, 255, 0, 0, 255);

    // At double size, target column 3 comes from source column 3 * 4 / 8 = 1, which is red, and
    // column 4 from source column 2, which is key colour. A plain stretch draws the key like any
    // other colour.
    Engine.stretchRectangle(SCREEN_SURFACE, {0, 0, 8, 8}, SPRITE_SURFACE, {0, 0, 4, 4});
    EXPECT_EQ(at(SCREEN_SURFACE, 3, 3), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 4, 4), MAGENTA);

    // Blue marks the staging surface: if the call had used it, pixel (0, 0) would have changed.
    fill(TEMP_SURFACE, BLUE);
    Engine.stretchRectangleTransparent(SCREEN_SURFACE, {20, 0, 4, 4}, SPRITE_SURFACE, {0, 0, 4, 4}, MAGENTA, WHITE);
    EXPECT_EQ(at(TEMP_SURFACE, 0, 0), BLUE);  // equal sizes: a single copy
    EXPECT_EQ(at(SCREEN_SURFACE, 21, 1), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 22, 2), BLACK);

    // Now the sizes differ, so the work takes the staged way. The result must still be sharp at
    // the doubled border, red up to column 43 and untouched from 44 on.
    Engine.stretchRectangleTransparent(SCREEN_SURFACE, {40, 0, 8, 8}, SPRITE_SURFACE, {0, 0, 4, 4}, MAGENTA, WHITE);
    EXPECT_EQ(at(SCREEN_SURFACE, 43, 3), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 44, 4), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 47, 7), BLACK);

    Engine.stretchRectangleTransparentClipped(SCREEN_SURFACE, {60, 0, 8, 8}, SPRITE_SURFACE, {0, 0, 4, 4}, MAGENTA,
                                              WHITE, {62, 0, 100, 100});
    EXPECT_EQ(at(SCREEN_SURFACE, 61, 1), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 62, 1), RED);

    // The staging surfaces set the limits. The source needs one spare column in the temp surface,
    // so 480 + 1 exceeds its 480, and the target's 551 exceeds the stretch surface's 550. The temp
    // surface cannot be the target, as it is in use during the stretch.
    EXPECT_FAILS_WITH(Engine.stretchRectangleTransparent(SCREEN_SURFACE, {0, 0, 10, 10}, SCREEN_SURFACE,
                                                         {0, 0, 480, 10}, MAGENTA, WHITE),
                      "FromRect.width+1<=Rect[TEMP_SURFACE].right");
    EXPECT_FAILS_WITH(Engine.stretchRectangleTransparent(SCREEN_SURFACE, {0, 0, 551, 10}, SPRITE_SURFACE,
                                                         {0, 0, 10, 10}, MAGENTA, WHITE),
                      "ToRect.width<=Rect[STRETCH_SURFACE].right");
    EXPECT_FAILS_WITH(Engine.stretchRectangleTransparent(TEMP_SURFACE, {0, 0, 20, 20}, SPRITE_SURFACE, {0, 0, 10, 10},
                                                         MAGENTA, WHITE),
                      "ToSurface!=TEMP_SURFACE");
}

TEST_F(SoftwareEngine, LightQuadsMultiplyOnlyTheTempSurface) {
    startWindowed();
    fill(TEMP_SURFACE, WHITE);
    const TRect Quads[3] = {{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 100, 10}};
    // Four corners per quad, in the order top left, top right, bottom left, bottom right: the
    // first quad is white, the second black, and the third runs from black on the left to white on
    // the right.
    const TColor Corners[12] = {WHITE, WHITE, WHITE, WHITE, BLACK, BLACK, BLACK, BLACK, BLACK, WHITE, BLACK, WHITE};
    Engine.drawLightQuads(TEMP_SURFACE, 3, Quads, Corners);
    EXPECT_EQ(at(TEMP_SURFACE, 5, 5), WHITE);
    EXPECT_EQ(at(TEMP_SURFACE, 25, 5), BLACK);
    EXPECT_EQ(at(TEMP_SURFACE, 40, 5), TColor(1, 1, 1));  // a left corner that is black
    // The centre of column 90 lies at U = 0.505, which gives a light of about 128.8. The tolerance
    // leaves room for the rounding of the slope.
    EXPECT_NEAR(at(TEMP_SURFACE, 90, 5).R, 128, 2);
    // Even the last column stays short of the white corner, because its centre is half a pixel
    // inside: 255 * 0.995 = 253.7, cut to 253.
    EXPECT_EQ(at(TEMP_SURFACE, 139, 5), TColor(253, 253, 253));
    EXPECT_EQ(at(TEMP_SURFACE, 140, 5), WHITE);

    fill(SCREEN_SURFACE, WHITE);
    // The black quad is used on purpose, since it would darken the screen surface if light were
    // applied there.
    Engine.drawLightQuads(SCREEN_SURFACE, 1, Quads + 1, Corners + 4);
    EXPECT_EQ(at(SCREEN_SURFACE, 25, 5), WHITE);
    // A count of zero must return before either pointer is used.
    Engine.drawLightQuads(TEMP_SURFACE, 0, nullptr, nullptr);
}

TEST_F(SoftwareEngine, LightQuadsShadeEveryPixelAsItsLightReckonedInFloats) {
    startWindowed();
    TRect Surface;
    Engine.getSurfaceRect(TEMP_SURFACE, &Surface);
    const std::vector<std::uint8_t> Picture = PatternPicture(Surface.width, Surface.height);
    // Quads of one colour and of four (the map's quads are 32 x 32 or cut by the image's edges): widths that are no
    // multiple of four or eight, quads cut by each edge of the surface, lights of 0, 1, 254 and 255.
    const TColor Dusk{215, 215, 215}, Lamp{255, 180, 40}, Dark{0, 0, 0};
    const struct {
        TRect Quad;
        TColor Corners[4];
    } Cases[] = {
        {{0, 0, 32, 32}, {Dusk, Dusk, Dusk, Dusk}},
        {{32, 0, 37, 13}, {{0, 128, 255}, {0, 128, 255}, {0, 128, 255}, {0, 128, 255}}},
        {{-5, 40, 30, 30}, {{1, 254, 77}, {1, 254, 77}, {1, 254, 77}, {1, 254, 77}}},
        {{460, 330, 40, 40}, {WHITE, WHITE, WHITE, WHITE}},
        {{100, 100, 3, 5}, {{200, 100, 50}, {200, 100, 50}, {200, 100, 50}, {200, 100, 50}}},
        {{200, -9, 61, 20}, {{90, 3, 254}, {90, 3, 254}, {90, 3, 254}, {90, 3, 254}}},
        {{64, 64, 32, 32}, {Dusk, Lamp, Dark, Dusk}},
        {{96, 64, 32, 32}, {Lamp, Dark, Dusk, WHITE}},
        {{-16, 200, 32, 32}, {Dark, WHITE, WHITE, Dark}},
        {{300, 340, 45, 32}, {{1, 2, 3}, {254, 253, 252}, {128, 0, 255}, {17, 99, 201}}},
        {{400, 150, 7, 9}, {Dark, Lamp, Lamp, Dark}},
    };
    // Shading depends on the whole quad, even when part of it is cut off. For the quad starting at
    // -5 with width 30, the first visible column has U = 5.5 / 30 and not 0.5 / 25.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Quad.x << "," << Case.Quad.y << " " << Case.Quad.width << "x"
                                        << Case.Quad.height);
        // Light multiplies what is already there, so each case needs the untouched picture again.
        Engine.writePixels(TEMP_SURFACE, 0, 0, Surface.width, Surface.height, Picture.data(), false);
        Engine.drawLightQuads(TEMP_SURFACE, 1, &Case.Quad, Case.Corners);
        // The whole surface is read back, not just the quad, so light spilling over the quad's
        // edges is found too.
        const std::vector<TColor> Drawn = Engine.readPixels(TEMP_SURFACE, Surface);
        int Wrong = 0;
        for (int Y = 0; Y < Surface.height; ++Y)
            for (int X = 0; X < Surface.width; ++X) {
                const bool Inside =
                    X >= Case.Quad.x && X < Case.Quad.right() && Y >= Case.Quad.y && Y < Case.Quad.bottom();
                const TColor Expected = Inside ? ShadedPatternAt(Case.Quad, Case.Corners, X, Y) : PatternAt(X, Y);
                // Because of the short-circuit, Wrong grows only on a mismatch. The first three
                // positions are reported, and the total is checked once at the end, which keeps a
                // broken shader from flooding the log.
                if (Drawn[static_cast<std::size_t>(Y) * Surface.width + X] != Expected && ++Wrong <= 3)
                    ADD_FAILURE() << "at " << X << "," << Y;
            }
        EXPECT_EQ(Wrong, 0);
    }
}

TEST_F(SoftwareEngine, TheMapsGridOfLightQuadsShadesEveryPixelAsItsLightReckonedInFloats) {
    startWindowed();
    TRect Surface;
    Engine.getSurfaceRect(TEMP_SURFACE, &Surface);
    const std::vector<std::uint8_t> Picture = PatternPicture(Surface.width, Surface.height);
    constexpr int FIELD = 32;
    // The light map's grid of field-sized quads, each corner shared with its neighbours, lit from dark to full
    // (0 and 255 among them) in every channel: laid as the map lays it (half a field off, cut by every edge), on
    // whole fields, and off by odd amounts.
    const struct { int OffsetX, OffsetY; } Layouts[] = {{-16, -16}, {0, 0}, {-5, -27}, {-31, -1}};
    for (int Round = 0; Round < int(std::size(Layouts)); ++Round) {
        const auto [OffsetX, OffsetY] = Layouts[Round];
        SCOPED_TRACE(testing::Message() << "offset " << OffsetX << "," << OffsetY);
        const auto LightAt = [&](int GridX, int GridY) {
            const auto Component = [&](int Channel) {
                // Unsigned arithmetic wraps by definition, so the mixing is repeatable, and the
                // top eight bits give a value from 0 to 255. The light depends only on the grid
                // point, the channel and the round, so quads that share a corner agree on it.
                const unsigned Mixed = (GridX * 73u + GridY * 151u + Channel * 29u + Round * 97u) * 2654435761u;
                const unsigned Value = Mixed >> 24;
                // Plain mixing would seldom hit the extremes, so two sevenths of the values are
                // sent there: 14 becomes 0, 15 becomes 255, and 16 stays 16.
                return Value % 7 == 0 ? 0 : Value % 7 == 1 ? 255 : int(Value);
            };
            return TColor(Component(0), Component(1), Component(2));
        };
        // Enough quads to reach past the right and bottom edges. With offset -16 there are 496 /
        // 32 + 1 = 16 columns, ending at 496 on a surface 480 wide. With offset 0 the sixteenth
        // column lies wholly outside and must draw nothing.
        const int Columns = (Surface.width - OffsetX) / FIELD + 1, Rows = (Surface.height - OffsetY) / FIELD + 1;
        std::vector<TRect> Quads;
        std::vector<TColor> Corners;
        for (int Row = 0; Row < Rows; ++Row)
            for (int Column = 0; Column < Columns; ++Column) {
                Quads.push_back({OffsetX + Column * FIELD, OffsetY + Row * FIELD, FIELD, FIELD});
                Corners.insert(Corners.end(), {LightAt(Column, Row), LightAt(Column + 1, Row), LightAt(Column, Row + 1),
                                               LightAt(Column + 1, Row + 1)});
            }
        Engine.writePixels(TEMP_SURFACE, 0, 0, Surface.width, Surface.height, Picture.data(), false);
        // All quads go in one call, so this also covers neighbours being drawn together, where a
        // shared edge must be lit neither twice nor not at all.
        Engine.drawLightQuads(TEMP_SURFACE, int(Quads.size()), Quads.data(), Corners.data());
        const std::vector<TColor> Drawn = Engine.readPixels(TEMP_SURFACE, Surface);
        int Wrong = 0;
        for (int Y = 0; Y < Surface.height; ++Y)
            for (int X = 0; X < Surface.width; ++X) {
                // The offsets are zero or negative, so the differences are never negative and the
                // division finds the right field. With offset -5, column 27 gives 32 / 32 = 1, the
                // second field.
                const int Column = (X - OffsetX) / FIELD, Row = (Y - OffsetY) / FIELD;
                const TRect& Quad = Quads[Row * Columns + Column];
                const TColor Expected = ShadedPatternAt(Quad, &Corners[(Row * Columns + Column) * 4], X, Y);
                if (Drawn[static_cast<std::size_t>(Y) * Surface.width + X] != Expected && ++Wrong <= 3)
                    ADD_FAILURE() << "at " << X << "," << Y;
            }
        EXPECT_EQ(Wrong, 0);
    }
}

TEST_F(SoftwareEngine, StretchesTakeForEachPixelTheSourcePixelItsPositionMapsOnto) {
    startWindowed();
    TRect Source;
    Engine.getSurfaceRect(TEMP_SURFACE, &Source);
    const std::vector<std::uint8_t> Picture = PatternPicture(Source.width, Source.height);
    Engine.writePixels(TEMP_SURFACE, 0, 0, Source.width, Source.height, Picture.data(), false);
    // The map image widened to the window and to odd sizes, from inside the surface and from its right edge, a
    // widening of a few pixels, and narrowings.
    const struct {
        TRect From, To;
    } Cases[] = {{{0, 0, 480, 352}, {0, 0, 640, 480}}, {{0, 0, 480, 352}, {3, 5, 601, 397}},
                 {{5, 3, 100, 10}, {0, 0, 333, 20}},   {{470, 340, 10, 12}, {10, 10, 17, 30}},
                 {{1, 1, 7, 3}, {0, 0, 8, 5}},         {{0, 0, 200, 50}, {0, 0, 150, 40}},
                 {{0, 0, 480, 20}, {0, 0, 479, 21}}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.From.width << "x" << Case.From.height << " to " << Case.To.width << "x"
                                        << Case.To.height);
        // Black replaces the previous case's result, so pixels a stretch leaves out cannot pass by
        // holding old values.
        fill(SCREEN_SURFACE, BLACK);
        Engine.stretchRectangle(SCREEN_SURFACE, Case.To, TEMP_SURFACE, Case.From);
        const std::vector<TColor> Drawn = Engine.readPixels(SCREEN_SURFACE, Case.To);
        int Wrong = 0;
        for (int Y = 0; Y < Case.To.height; ++Y)
            for (int X = 0; X < Case.To.width; ++X) {
                // Multiplying before the integer division rounds the source position down. From
                // 480 to 640, target column 639 maps to 639 * 480 / 640 = 479, the last source
                // column, and columns 0 and 1 both take column 0.
                const TColor Expected = PatternAt(Case.From.x + X * Case.From.width / Case.To.width,
                                                  Case.From.y + Y * Case.From.height / Case.To.height);
                if (Drawn[static_cast<std::size_t>(Y) * Case.To.width + X] != Expected && ++Wrong <= 3)
                    ADD_FAILURE() << "at " << X << "," << Y;
            }
        EXPECT_EQ(Wrong, 0);
    }
}

TEST_F(SoftwareEngine, PresentShowsTheFrameInTheWindowAndPublishesItsCounters) {
    startWindowed();
    Engine.presentFrame();  // ends whatever setting up the surfaces drew
    fill(SCREEN_SURFACE, BLUE);
    Engine.fillRectangle(SCREEN_SURFACE, 0, 0, 10, 10, 255, 0, 0, 255);
    Engine.drawPoint(SCREEN_SURFACE, 20, 20, 0, 0, 0);
    // The fill, the rectangle and the point count as one operation each, whatever their size.
    EXPECT_EQ(DrawOperationCount, 3);
    Engine.presentFrame();
    EXPECT_EQ(at(PRIMARY_SURFACE, 5, 5), RED);
    EXPECT_EQ(at(PRIMARY_SURFACE, 639, 479), BLUE);
    EXPECT_EQ(LastFrameCounters.DrawOperations, 3);
    // Pixels drawn over count again: the 100 of the small rectangle are added to the full screen's
    // 307200, and the point adds one more.
    EXPECT_EQ(LastFrameCounters.DrawnPixels, 640 * 480 + 100 + 1);
    EXPECT_EQ(LastFrameCounters.ScreenWidth, 640);
    // Presenting moves the running count into LastFrameCounters and starts the next frame at zero.
    EXPECT_EQ(DrawOperationCount, 0);
}

// After a frame has been shown the engine draws straight into the window; the screen surface must still behave as
// a surface of its own of the screen's size.
TEST_F(SoftwareEngine, DrawingStraightIntoTheWindowKeepsTheScreenSurfaceItsOwn) {
    startWindowed();
    fill(SCREEN_SURFACE, RED);
    Engine.presentFrame();
    Engine.fillRectangle(SCREEN_SURFACE, 0, 0, 10, 10, BLUE.R, BLUE.G, BLUE.B, 255);
    EXPECT_EQ(at(SCREEN_SURFACE, 5, 5), BLUE);

    // Beyond the window, within the screen.
    Engine.fillRectangle(SCREEN_SURFACE, 700, 500, 4, 4, WHITE.R, WHITE.G, WHITE.B, 255);
    Engine.drawPoint(SCREEN_SURFACE, 710, 510, 0, 0, 255);
    // The screen surface keeps pixels outside the 640 x 480 window, and drawing there must not
    // disturb what lies inside it.
    EXPECT_EQ(at(SCREEN_SURFACE, 701, 501), WHITE);
    EXPECT_EQ(at(SCREEN_SURFACE, 710, 510), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 5, 5), BLUE);
    Engine.presentFrame();
    EXPECT_EQ(at(PRIMARY_SURFACE, 5, 5), BLUE);
    // Red was drawn before the first present, so a frame builds on the content of the one before
    // and does not start empty.
    EXPECT_EQ(at(PRIMARY_SURFACE, 639, 479), RED);

    // Drawing onto the window itself leaves the screen surface alone, and the next frame covers it.
    Engine.fillRectangle(PRIMARY_SURFACE, 0, 0, 4, 4, WHITE.R, WHITE.G, WHITE.B, 255);
    EXPECT_EQ(at(PRIMARY_SURFACE, 1, 1), WHITE);
    EXPECT_EQ(at(SCREEN_SURFACE, 1, 1), BLUE);
    Engine.presentFrame();
    EXPECT_EQ(at(PRIMARY_SURFACE, 1, 1), BLUE);

    // A copy from the screen surface to itself, across the window's edge.
    Engine.copyRectangleClipped(SCREEN_SURFACE, 630, 0, SCREEN_SURFACE, {0, 0, 20, 20}, UNLIMITED_CLIP);
    // Column 635 takes source column 5, which is blue, and column 645 takes column 15, which is
    // red. The target runs from 630 to 649, so source and target lie partly inside the window and
    // partly beyond it.
    EXPECT_EQ(at(SCREEN_SURFACE, 635, 5), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 645, 5), RED);
    Engine.presentFrame();

    // A smaller window gets a new window surface; what was drawn stays in the screen surface and is shown again.
    Engine.fillRectangle(SCREEN_SURFACE, 20, 20, 4, 4, WHITE.R, WHITE.G, WHITE.B, 255);
    SDL_SetWindowSize(Window, 500, 400);
    // The engine learns of the new window size here. The pixels must survive the switch, including
    // (600, 450), which the smaller window no longer shows.
    Engine.updateWindowRect();
    EXPECT_EQ(at(SCREEN_SURFACE, 21, 21), WHITE);
    EXPECT_EQ(at(SCREEN_SURFACE, 5, 5), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 600, 450), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 701, 501), WHITE);
    Engine.presentFrame();
    EXPECT_EQ(at(PRIMARY_SURFACE, 5, 5), BLUE);
    EXPECT_EQ(at(PRIMARY_SURFACE, 21, 21), WHITE);
    EXPECT_EQ(at(PRIMARY_SURFACE, 499, 399), RED);
    // Drawing has to reach the new window surface up to its last pixel, not only what was carried
    // over from the old one.
    Engine.fillRectangle(SCREEN_SURFACE, 490, 390, 10, 10, WHITE.R, WHITE.G, WHITE.B, 255);
    Engine.presentFrame();
    EXPECT_EQ(at(PRIMARY_SURFACE, 499, 399), WHITE);
}

// The first frame too is composed in the window's own surface rather than copied there: what that surface held
// before is cleared, as the screen surface starts black, and the window shows nothing of it before the frame.
TEST_F(SoftwareEngine, TheFirstFrameIsDrawnStraightIntoTheWindow) {
    // SDL owns the window's surface, so it is not freed here. White is put in as a trace that
    // would show if the engine left old content in place.
    SDL_Surface* Earlier = SDL_GetWindowSurface(Window);
    SDL_FillRect(Earlier, nullptr, SDL_MapRGB(Earlier->format, 255, 255, 255));
    // DDCounters is global and may hold presents from earlier tests.
    DDCounters = TDDCounters();
    startWindowed();
    Engine.fillRectangle(SCREEN_SURFACE, 0, 0, 10, 10, RED.R, RED.G, RED.B, 255);
    Engine.fillRectangle(SCREEN_SURFACE, 700, 500, 4, 4, BLUE.R, BLUE.G, BLUE.B, 255);
    // Fetched again after the start, since a window surface obtained earlier may have been
    // replaced by then.
    SDL_Surface* Surface = SDL_GetWindowSurface(Window);
    // Reads SDL's memory directly instead of asking the engine, because readPixel could not tell
    // whether a pixel lies in the window's surface or elsewhere. It relies on four bytes per
    // pixel, and the pitch may be larger than the row.
    const auto InWindow = [&](int X, int Y) {
        std::uint32_t Value = 0;
        std::memcpy(&Value, static_cast<std::uint8_t*>(Surface->pixels) + Y * Surface->pitch + 4 * X, 4);
        std::uint8_t R = 0, G = 0, B = 0;
        SDL_GetRGB(Value, Surface->format, &R, &G, &B);
        return TColor(R, G, B);
    };
    EXPECT_EQ(InWindow(5, 5), RED);
    EXPECT_EQ(InWindow(20, 20), BLACK);
    // The pixels found above are already in the window's surface although no frame has been
    // presented, which is the proof that no copy is involved.
    EXPECT_EQ(DDCounters.Presents, 0);
    EXPECT_EQ(at(SCREEN_SURFACE, 701, 501), BLUE);

    Engine.presentFrame();
    EXPECT_EQ(DDCounters.Presents, 1);
    for (auto [X, Y, Expected] : {std::tuple{5, 5, RED}, {20, 20, BLACK}, {639, 479, BLACK}})
        EXPECT_EQ(at(PRIMARY_SURFACE, X, Y), Expected) << X << ", " << Y;
    EXPECT_EQ(at(SCREEN_SURFACE, 701, 501), BLUE);
}

TEST_F(SoftwareEngine, AWindowGrownPastTheScreenShowsEachNewFrameWhole) {
    startWindowed();
    fill(SCREEN_SURFACE, RED);
    Engine.presentFrame();
    int ScreenWidth = 0, ScreenHeight = 0;
    Engine.DirectDraw->getScreenSize(&ScreenWidth, &ScreenHeight);
    // The window ends up larger than the display in both directions, so a screen surface limited
    // to the display's size would not hold a full frame.
    const int Width = ScreenWidth + 100, Height = ScreenHeight + 50;
    SDL_SetWindowSize(Window, Width, Height);
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    fill(SCREEN_SURFACE, BLUE);
    // The fill follows the reported rectangle, so blue in the last corner shows that the screen
    // surface grew with the window.
    EXPECT_EQ(at(SCREEN_SURFACE, Width - 1, Height - 1), BLUE);
    Engine.presentFrame();
    EXPECT_EQ(at(PRIMARY_SURFACE, 5, 5), BLUE);
    EXPECT_EQ(at(PRIMARY_SURFACE, Width - 1, Height - 1), BLUE);
}

TEST_F(SoftwareEngine, DisplayModesAreAtLeast640x480With16Bits) {
    startWindowed();
    TDisplayMode* Modes = nullptr;
    const int Count = Engine.getDisplayModes(&Modes);
    // The engine allocates the list with an array new and leaves it to the caller. It is taken
    // over before the assertion below, which may leave the test early.
    std::unique_ptr<TDisplayMode[]> Owned(Modes);
    ASSERT_GT(Count, 0);
    EXPECT_EQ(Count, Engine.NumberOfDisplayModes);
    for (int Index = 0; Index < Count; ++Index) {
        EXPECT_GE(Modes[Index].Width, 640);
        EXPECT_GE(Modes[Index].Height, 480);
        EXPECT_GE(Modes[Index].BitsPerPixel, 16);
    }
}

TEST_F(SoftwareEngine, FullScreenKeepsSurfacesWhenOnlyTheRefreshRateDiffers) {
    startWindowed();
    TDisplayMode* Modes = nullptr;
    ASSERT_GT(Engine.getDisplayModes(&Modes), 0);
    std::unique_ptr<TDisplayMode[]> Owned(Modes);
    // A copy, so that the refresh rate can be changed without touching the list.
    TDisplayMode Mode = Modes[0];
    ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &Mode, false));
    EXPECT_EQ(Engine.ViewMode, FULLSCREEN_MODE);
    // Reading the flag also clears it, so the checks after the next two mode changes see only what
    // those changes did.
    EXPECT_TRUE(Engine.testAndClearLost(1));
    TRect Screen;
    Engine.getSurfaceRect(SCREEN_SURFACE, &Screen);
    EXPECT_EQ(Screen, (TRect{0, 0, Mode.Width, Mode.Height}));

    fill(SCREEN_SURFACE, RED);
    Engine.presentFrame();
    EXPECT_EQ(at(PRIMARY_SURFACE, 1, 1), RED);

    // Size and depth stay equal, so the call succeeds without new surfaces and nobody has to fill
    // them again.
    Mode.RefreshRate += 1;
    ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &Mode, false));
    EXPECT_FALSE(Engine.testAndClearLost(1));

    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    EXPECT_EQ(Engine.ViewMode, WINDOWED_MODE);
    EXPECT_TRUE(Engine.testAndClearLost(1));
}

TEST(SoftwareEngineStart, WithoutVideoSystemIsFatal) {
    // The video system stays up once a window was made, so the start is tried in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process reports through its exit status: FatalCode catches the code of the failed
    // start, and std::exit passes it on, so 8 here is the engine's fatal code.
    EXPECT_EXIT(
        {
            CSurfaceDX Engine;
            std::exit(FatalCode([&] { Engine.InitSurfaces(); }));
        },
        ::testing::ExitedWithCode(8), "");
}

TEST(SoftwareEngineStart, SettlesAnUndecidedNoStretchingAndTakesTheFrameRateLimit) {
    // The fixture is not used because the preferences have to be set before InitSurfaces reads
    // them. This test therefore opens and closes its own window.
    OpenMainWindow("test", 320, 240, false);
    Preferences.NoStretching = NO_STRETCHING_UNDECIDED;
    Preferences.ConfineFramerate = 30;
    CSurfaceDX Engine;
    Engine.InitSurfaces();
    EXPECT_TRUE(Engine.HardwareStretch);
    // The undecided setting is written back as a decision: hardware stretching is available, so
    // stretching stays allowed.
    EXPECT_EQ(Preferences.NoStretching, NO_STRETCHING_OFF);
    EXPECT_EQ(Engine.FrameRateLimit, 30);
    Engine.ExitSurfaces();
    CloseMainWindow();
    // Preferences is global, so the defaults are restored for the tests that follow.
    Preferences = TPreferences();
}
