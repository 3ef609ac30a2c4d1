/*
 * Drives CSurfaceDX9 against a real SDL window and compares the pixels, draw counters and error
 * codes it leaves with worked-out values. Most tests share a fixture that opens the window,
 * prepares the engine and starts windowed mode, then draw and read back through the engine; two of
 * them also read what the window itself shows. The simulated machine lives in the globals
 * DDMachine and D3D9Machine, which a test changes to provoke a failure or another copying path.
 * Such a change must be followed by LoadDirect3D9 or a forced setViewMode before its effect is
 * checked, and be undone before the next test. The last group runs without the fixture because it
 * checks the start of the engine itself.
 */
#include "graphics/dx9/surface_dx9.h"

#include <SDL.h>
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/scene_heap.h"
#include "graphics/window.h"
#include "tests/graphics/colours.h"
#include "tests/graphics/sanitizer_heap.h"
#include "tests/support/startup/x_display.h"
#include "tests/support/support.h"

namespace {
// The three channels differ and none is 0 or 255, so an untouched pixel cannot be mistaken for a
// pure test colour, and swapped channels would show.
constexpr TColor DX9_BACKGROUND{20, 40, 80};

// Compares channel by channel, limit included: with a tolerance of 1, 127 and 129 both pass for
// 128. Meant for lit pixels, where multiplying and rounding may end one step off; plain copies and
// fills are compared exactly instead.
bool Near(TColor A, TColor B, int Tolerance) {
    return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance && std::abs(A.B - B.B) <= Tolerance;
}
}  // namespace

// A started Direct3D-9-like engine in windowed mode on a hidden 640 x 480 window.
class Direct3D9Engine : public ::testing::Test {
protected:
    // The machine globals are reset before LoadDirect3D9, so that the load sees the defaults and
    // not what another test left. The window comes before InitSurfaces, which ends fatally when no
    // video system is up.
    void SetUp() override {
        DDMachine = TDDMachine();
        D3D9Machine = TD3D9Machine();
        LoadDirect3D9();
        Window = OpenMainWindow("test", 640, 480, false);
        Engine.InitSurfaces();
    }
    // The engine gives up its surfaces while the window still exists. The machine is then reset
    // and loaded again, because several tests change it and may return early on a failed
    // assertion.
    void TearDown() override {
        Engine.ExitSurfaces();
        CloseMainWindow();
        DDMachine = TDDMachine();
        D3D9Machine = TD3D9Machine();
        LoadDirect3D9();
    }
    // Without the force argument a second call keeps the existing device and its pixels, so tests
    // may call it repeatedly. Smoothing is switched off so that scaled copies take whole source
    // pixels and can be compared exactly. A failed ASSERT leaves only this helper, and the test
    // goes on.
    void startWindowed() {
        ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
        Engine.setAntialiasing(false);
    }
    // Gives the colour without its alpha. Tests that care about transparency use readValue, which
    // returns alpha, red, green and blue from the highest byte to the lowest.
    TColor at(int Surface, int X, int Y) { return Engine.readPixel(Surface, X, Y); }
    // Takes the area from the surface itself, so the same helper covers the 640 x 480 screen and
    // the 480 x 352 work surface. Alpha 255 leaves every pixel opaque.
    void fill(int Surface, TColor Color) {
        TRect Area;
        Engine.getSurfaceRect(Surface, &Area);
        Engine.fillRectangle(Surface, Area, Color, 255);
    }
    // A 32 x 32 sprite on the first page: red with a blue top-left quarter and a magenta (keyed) right column.
    void uploadSprite() {
        // The key has to be set before the uploads, since transparency is settled while pixels are
        // written: magenta uploaded without a key would stay opaque. The three writes overlap, so
        // their order matters too: red everywhere, then blue over columns and rows 0 to 15, then
        // column 31.
        Engine.setColorKey(SPRITE_SURFACE, MAGENTA);
        Engine.writePixels(SPRITE_SURFACE, 0, 0, 32, 32, SolidImage(32, 32, RED).data(), false);
        Engine.writePixels(SPRITE_SURFACE, 0, 0, 16, 16, SolidImage(16, 16, BLUE).data(), false);
        Engine.writePixels(SPRITE_SURFACE, 31, 0, 1, 32, SolidImage(1, 32, MAGENTA).data(), false);
    }

    TWindowHandle Window = nullptr;
    CSurfaceDX9 Engine;
};

// Each of the three consumers has its own lost flag. Creating the device raises them, asking
// clears the one asked for, and a repeated start without force must neither rebuild nor raise them
// again.
TEST_F(Direct3D9Engine, CreatesTheSurfaceTableOnceUntilARebuildIsAsked) {
    startWindowed();
    EXPECT_EQ(Engine.ViewMode, WINDOWED_MODE);
    EXPECT_EQ(Engine.getNumberOfSpriteSurfaces(), 16);
    EXPECT_TRUE(Engine.supportsLightEffects());
    // The expected sizes hold for a 640 x 480 window. The six surfaces named here and 16 sprite
    // pages make 22 entries, so 0 to 21 are valid numbers and 22, used in the failing calls below,
    // is the first one past the end.
    struct {
        int Surface;
        TRect Expected;
    } Rects[] = {{PRIMARY_SURFACE, {0, 0, 640, 480}},    {SCREEN_SURFACE, {0, 0, 640, 480}},
                 {TEMP_SURFACE, {0, 0, 480, 352}},       {STRETCH_SURFACE, {0, 0, 550, 440}},
                 {CACHE_SURFACE, {0, 0, 512, 384}},      {AUTOMAP_SURFACE, {0, 0, 106, 106}},
                 {SPRITE_SURFACE + 15, {0, 0, 512, 512}}};
    for (auto& Case : Rects) {
        SCOPED_TRACE(Case.Surface);
        TRect Rect;
        Engine.getSurfaceRect(Case.Surface, &Rect);
        EXPECT_EQ(Rect, Case.Expected);
        // 1 means the surface exists; after a failed start the same question answers 0.
        EXPECT_EQ(Engine.getSurfaceMemory(Case.Surface), 1);
    }
    // The primary texture starts opaque red; it only ever receives the light-effect copy.
    EXPECT_EQ(Engine.readValue(PRIMARY_SURFACE, 5, 5), 0xFFFF0000u);
    for (int Type = 0; Type < 3; ++Type) EXPECT_TRUE(Engine.testAndClearLost(Type));

    startWindowed();
    EXPECT_FALSE(Engine.testAndClearLost(1));
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, true));
    // A set made outside a frame (a change of view mode) still reaches each consumer after the next frame's check.
    startWindowed();
    EXPECT_TRUE(Engine.testAndClearLost(2));
    // The first question took the flag, so the second finds it cleared although the surfaces are
    // still the rebuilt ones.
    EXPECT_FALSE(Engine.testAndClearLost(2));

    // The number is checked before the rectangle pointer is used, so passing null here ends in the
    // range error.
    EXPECT_FAILS_WITH(Engine.getSurfaceRect(22, nullptr), "In(Surface,0,NUMBER_OF_SURFACES_DX9-1) [bug0000290]");
    EXPECT_FAILS_WITH(Engine.getSurfaceMemory(-1), "In(Surface,0,NUMBER_OF_SURFACES_DX9-1)");
    EXPECT_FAILS_WITH(Engine.setSurfaceRect(22, 0, 0, 1, 1), "In(Surface,0,NUMBER_OF_SURFACES_DX9-1)");
    EXPECT_FAILS_WITH(Engine.fillRectangle(22, 0, 0, 1, 1, 0, 0, 0, 255), "In(Surface,0,NUMBER_OF_SURFACES_DX9-1)");
    EXPECT_FAILS_WITH(Engine.copyRectangleClipped(22, 0, 0, SPRITE_SURFACE, {0, 0, 8, 8}, {100, 100, 1, 1}),
                      "In(Surface,0,NUMBER_OF_SURFACES_DX9-1)");
}

TEST_F(Direct3D9Engine, UploadsSettleTransparencyByKeyOrByTheirOwnAlpha) {
    startWindowed();
    // Writes one pixel at (3, 4) and returns it as stored, alpha in the top byte. The data holds
    // three bytes for a pixel without alpha and four with it.
    const auto Upload = [&](std::vector<std::uint8_t> Data, bool HasAlpha) {
        Engine.writePixels(SPRITE_SURFACE, 3, 4, 1, 1, Data.data(), HasAlpha);
        return Engine.readValue(SPRITE_SURFACE, 3, 4);
    };
    EXPECT_EQ(Upload({255, 0, 255}, false), 0xFFFF00FFu) << "no key yet: every pixel opaque";
    EXPECT_EQ(Upload({0, 0, 0}, false), 0xFF000000u);
    Engine.setColorKey(SPRITE_SURFACE, MAGENTA);
    // A keyed pixel is stored as 0 altogether, colour included, not just with its alpha cleared.
    // The next line shows that the key must match exactly: a blue of 254 instead of 255 stays
    // opaque.
    EXPECT_EQ(Upload({255, 0, 255}, false), 0x00000000u);
    EXPECT_EQ(Upload({255, 0, 254}, false), 0xFFFF00FEu);
    // Data with its own alpha bypasses the key: the colour equals the magenta key, yet it is kept
    // with alpha 128, which is 0x80.
    EXPECT_EQ(Upload({255, 0, 255, 128}, true), 0x80FF00FFu);
    EXPECT_EQ(Engine.readValue(SPRITE_SURFACE, 2, 4), 0u) << "the rest of the page stays as it was";

    const TColor Colors[4] = {WHITE, {0, 255, 0}, {0, 0, 128}, {10, 20, 30}};
    // An empty mask is handed over as a null pointer, the form for a picture without one. Each
    // call overwrites the same pixel of the second sprite page, so the results do not depend on
    // each other.
    const auto Colorize = [&](std::vector<std::uint8_t> Data, std::vector<std::uint8_t> Mask) {
        Engine.writeColorizedPixels(SPRITE_SURFACE + 1, 0, 0, 1, 1, Data.data(), Mask.empty() ? nullptr : Mask.data(),
                                    Colors);
        return Engine.readValue(SPRITE_SURFACE + 1, 0, 0);
    };
    Engine.setColorKey(SPRITE_SURFACE + 1, MAGENTA);
    // Mask 255, 255, 0 selects the first colour, white. The result 0xFE is 254, which agrees with
    // 255 * 255 / 256 rounded down, so even colouring white with white loses one step.
    EXPECT_EQ(Colorize({255, 255, 255}, {255, 255, 0}), 0xFFFEFEFEu);
    // One step off in the mask's blue selects no colour, and the data comes through unchanged:
    // 200, 100, 50 is C8, 64, 32.
    EXPECT_EQ(Colorize({200, 100, 50}, {255, 255, 1}), 0xFFC86432u);
    EXPECT_EQ(Colorize({255, 0, 255}, {128, 0, 0}), 0u);
    EXPECT_EQ(Colorize({0, 255, 0}, {}), 0xFF00FF00u) << "equal to the second colour: plain";
    EXPECT_EQ(Colorize({255, 255, 255}, {}), 0xFFFEFEFEu);
    // A changed key counts for the uploads after it: the green pixel that was stored opaque above
    // now becomes 0.
    Engine.setColorKey(SPRITE_SURFACE + 1, {0, 255, 0});
    EXPECT_EQ(Colorize({0, 255, 0}, {}), 0u);
}

// Each call breaks one precondition and must name it. The message matters as well as the failure,
// because it shows which of the checks caught the call.
TEST_F(Direct3D9Engine, BadUploadsFailBeforeAnythingIsWritten) {
    startWindowed();
    const auto Data = SolidImage(8, 8, RED);
    const TColor Colors[4];
    const char* const Block = "X+Width<=Rect[Surface].right && Y+Height<=Rect[Surface].bottom";
    // Sprite pages are 512 wide, so a block of 8 at 508 would end at 516. On the 106 wide automap
    // 100 + 8 = 108 is too far in the same way, which shows that the limit comes from the target
    // surface.
    EXPECT_FAILS_WITH(Engine.writePixels(SPRITE_SURFACE, 508, 0, 8, 8, Data.data(), false), Block);
    EXPECT_FAILS_WITH(Engine.writePixels(SPRITE_SURFACE, 0, -1, 8, 8, Data.data(), false), Block);
    EXPECT_FAILS_WITH(Engine.writePixels(AUTOMAP_SURFACE, 100, 0, 8, 8, Data.data(), false), Block);
    EXPECT_FAILS_WITH(Engine.writePixels(22, 0, 0, 8, 8, Data.data(), false), "In(Surface,0,NUMBER_OF_SURFACES_DX9-1)");
    EXPECT_FAILS_WITH(Engine.writeColorizedPixels(SPRITE_SURFACE, 508, 0, 8, 8, Data.data(), nullptr, Colors), Block);
    EXPECT_FAILS_WITH(Engine.writeColorizedPixels(SPRITE_SURFACE, 0, 0, 0, 8, Data.data(), nullptr, Colors),
                      "x>=0 && y>=0 && Width>0 && Height>0");
    EXPECT_FAILS_WITH(Engine.writeColorizedPixels(SPRITE_SURFACE, -1, 0, 8, 8, Data.data(), nullptr, Colors),
                      "x>=0 && y>=0 && Width>0 && Height>0");
    // Coloured uploads are for sprite pages: the screen is refused by a check of its own, the work
    // surface by the range check that begins at SPRITE_SURFACE.
    EXPECT_FAILS_WITH(Engine.writeColorizedPixels(SCREEN_SURFACE, 0, 0, 8, 8, Data.data(), nullptr, Colors),
                      "ToSurface!=SCREEN_SURFACE");
    EXPECT_FAILS_WITH(Engine.writeColorizedPixels(TEMP_SURFACE, 0, 0, 8, 8, Data.data(), nullptr, Colors),
                      "In(ToSurface,SPRITE_SURFACE,NUMBER_OF_SURFACES_DX9-1)");
    EXPECT_FAILS_WITH(Engine.setColorKeyRGB(-1, 0, 0, 0), "In(ToSurface,0,NUMBER_OF_SURFACES_DX9-1)");
    // Columns 508 to 511 of the first refused block would have fitted on the page. Pixel 509 still
    // being 0 shows that the block was refused as a whole and not cut to size.
    EXPECT_EQ(Engine.readValue(SPRITE_SURFACE, 509, 0), 0u);
    EXPECT_EQ(Engine.readValue(SPRITE_SURFACE, 0, 0), 0u);
}

// On a sprite page a keyed pixel is stored as transparent; on the automap it is skipped, so the
// old picture shows through. The row holds magenta, blue and 1, 2, 3: column 10 keeps its red, 11
// and 12 are replaced, and 13 lies just past the upload.
TEST_F(Direct3D9Engine, KeyedAutomapPixelsKeepWhatTheAutomapShowed) {
    startWindowed();
    fill(AUTOMAP_SURFACE, RED);
    Engine.setColorKey(AUTOMAP_SURFACE, MAGENTA);
    const std::vector<std::uint8_t> Row = {255, 0, 255, 0, 0, 255, 1, 2, 3};
    Engine.writePixels(AUTOMAP_SURFACE, 10, 20, 3, 1, Row.data(), false);
    EXPECT_EQ(at(AUTOMAP_SURFACE, 10, 20), RED);
    EXPECT_EQ(at(AUTOMAP_SURFACE, 11, 20), BLUE);
    EXPECT_EQ(at(AUTOMAP_SURFACE, 12, 20), TColor(1, 2, 3));
    EXPECT_EQ(at(AUTOMAP_SURFACE, 13, 20), RED);
}

TEST_F(Direct3D9Engine, FillsWriteColourAndAlphaUnblendedAndFramesCoverEachPixelOnce) {
    startWindowed();
    fill(SCREEN_SURFACE, DX9_BACKGROUND);
    Engine.fillRectangle(SCREEN_SURFACE, {10, 10, 20, 10}, RED, 255);
    // A width of 0 is accepted and draws nothing, so pixel (0, 0) must still be background. A copy
    // is stricter: an empty source rectangle is an error there.
    Engine.fillRectangle(SCREEN_SURFACE, {0, 0, 0, 5}, WHITE, 255);
    // Rectangles are given as x, y, width and height. The fill covers 100 to 149 and the clip
    // begins at 120, which leaves 120 to 149 on both axes.
    Engine.fillRectangleClipped(SCREEN_SURFACE, {100, 100, 50, 50}, BLUE, {120, 120, 100, 100}, 255);
    // The frame lies inside its rectangle: with a thickness of 2 it takes 200, 201, 218 and 219
    // and leaves 202 to 217 alone.
    Engine.drawFrame(SCREEN_SURFACE, {200, 200, 20, 20}, 2, WHITE);
    Engine.drawPoint(SCREEN_SURFACE, 300, 300, RED);
    Engine.drawHorizontalLine(SCREEN_SURFACE, 0, 400, 5, BLUE);
    struct {
        int X, Y;
        TColor Expected;
    } Points[] = {{10, 10, RED},          {29, 19, RED},     {30, 10, DX9_BACKGROUND}, {0, 0, DX9_BACKGROUND},
                  {119, 119, DX9_BACKGROUND}, {120, 120, BLUE},  {149, 149, BLUE},     {201, 201, WHITE},
                  {202, 202, DX9_BACKGROUND}, {219, 219, WHITE}, {300, 300, RED},      {4, 400, BLUE},
                  {5, 400, DX9_BACKGROUND}};
    for (auto& Point : Points) {
        SCOPED_TRACE(::testing::PrintToString(Point.X) + "," + ::testing::PrintToString(Point.Y));
        EXPECT_EQ(at(SCREEN_SURFACE, Point.X, Point.Y), Point.Expected);
    }
    // A fill with alpha 0 punches a hole that a later copy of the surface leaves out.
    fill(TEMP_SURFACE, WHITE);
    // The fill stores the colour and alpha as given instead of blending them, hence 0x00FF0000:
    // red is kept under an alpha of 0. Blended, this call would have changed nothing.
    Engine.fillRectangle(TEMP_SURFACE, {0, 0, 4, 4}, RED, 0);
    EXPECT_EQ(Engine.readValue(TEMP_SURFACE, 1, 1), 0x00FF0000u);
    Engine.copyRectangle(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, {0, 0, 8, 8});
    EXPECT_EQ(at(SCREEN_SURFACE, 1, 1), DX9_BACKGROUND);
    EXPECT_EQ(at(SCREEN_SURFACE, 5, 5), WHITE);
}

// With a frame clip the screen takes fills, clears and copies only inside it, blended copies that straddle its edge
// included; other surfaces are not cut, and once the clip is lifted the whole screen is drawn again.
TEST_F(Direct3D9Engine, AFrameClipKeepsTheScreenOutsideItAsItWas) {
    // The clip covers 100 to 139 on both axes. The points below lie inside it, just outside it and
    // far away, and the far ones are covered by calls that would have coloured them without the
    // clip.
    startWindowed();
    uploadSprite();
    fill(SCREEN_SURFACE, DX9_BACKGROUND);
    const TRect Clip{100, 100, 40, 40};
    Engine.setFrameClip(&Clip);
    Engine.clear(SCREEN_SURFACE, 0, 0, 0, 255);
    Engine.fillRectangle(SCREEN_SURFACE, {90, 90, 20, 20}, RED, 255);
    Engine.fillRectangle(SCREEN_SURFACE, {300, 300, 20, 20}, RED, 255);
    // The sprite spans 130 to 161, so only its first ten columns and rows lie within the clip. At
    // (150, 150) an uncut copy would show red.
    Engine.copyRectangle(SCREEN_SURFACE, 130, 130, SPRITE_SURFACE, {0, 0, 32, 32});
    // A fill of the whole back buffer (the window's size in full screen) is cut as well.
    Engine.fillRectangle(SCREEN_SURFACE,
                         {0, 0, Engine.Device->getBackBufferWidth(), Engine.Device->getBackBufferHeight()}, BLACK, 255);
    // The whole-buffer fill has just blackened the clip, so the red corner and the sprite are
    // drawn again to be checked. (120, 120) is touched by neither and keeps the black.
    Engine.fillRectangle(SCREEN_SURFACE, {100, 100, 10, 10}, RED, 255);
    Engine.copyRectangle(SCREEN_SURFACE, 130, 130, SPRITE_SURFACE, {0, 0, 32, 32});
    // Pixel (0, 0) of the work surface is outside the clip's coordinates and must turn white all
    // the same, as the clip belongs to the screen alone.
    fill(TEMP_SURFACE, WHITE);
    struct {
        int Surface, X, Y;
        TColor Expected;
    } Points[] = {{SCREEN_SURFACE, 0, 0, DX9_BACKGROUND},    {SCREEN_SURFACE, 95, 95, DX9_BACKGROUND},
                  {SCREEN_SURFACE, 100, 100, RED},           {SCREEN_SURFACE, 120, 120, BLACK},
                  {SCREEN_SURFACE, 135, 135, BLUE},          {SCREEN_SURFACE, 150, 150, DX9_BACKGROUND},
                  {SCREEN_SURFACE, 305, 305, DX9_BACKGROUND}, {TEMP_SURFACE, 0, 0, WHITE}};
    for (auto& Point : Points) {
        SCOPED_TRACE(::testing::PrintToString(Point.X) + "," + ::testing::PrintToString(Point.Y));
        EXPECT_EQ(at(Point.Surface, Point.X, Point.Y), Point.Expected);
    }
    // Passing null lifts the clip. The red fill at 300 comes before the clear on purpose: the
    // clear must reach both that spot and the corner, which it could not while the clip was set.
    Engine.setFrameClip(nullptr);
    Engine.fillRectangle(SCREEN_SURFACE, {300, 300, 20, 20}, RED, 255);
    Engine.clear(SCREEN_SURFACE, 0, 0, 0, 255);
    EXPECT_EQ(at(SCREEN_SURFACE, 0, 0), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 305, 305), BLACK);
}

TEST_F(Direct3D9Engine, CopiesArePixelExactClippedAndBlendedByAlpha) {
    startWindowed();
    uploadSprite();
    fill(SCREEN_SURFACE, DX9_BACKGROUND);
    // The sprite lands on 100 to 131. Its blue quarter ends at 115, red runs from 116 to 130, and
    // column 131 is the keyed one, where the background must stay.
    Engine.copyRectangleTransparent(SCREEN_SURFACE, 100, 100, SPRITE_SURFACE, {0, 0, 32, 32}, MAGENTA);
    EXPECT_EQ(at(SCREEN_SURFACE, 100, 100), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 115, 115), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 116, 116), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 130, 131), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 131, 100), DX9_BACKGROUND) << "the keyed column";
    EXPECT_EQ(at(SCREEN_SURFACE, 100, 132), DX9_BACKGROUND);

    // Cut on the left and top: the visible part keeps its scale, the source shrinks on the same sides.
    Engine.copyRectangleClipped(SCREEN_SURFACE, 190, 190, SPRITE_SURFACE, {0, 0, 32, 32}, {200, 200, 100, 100});
    // The copy starts at 190 and the clip at 200, so ten source columns and rows are dropped.
    // Screen 200 then shows source 10, 205 shows source 15, the last blue one, and 206 shows
    // source 16, the first red one.
    EXPECT_EQ(at(SCREEN_SURFACE, 199, 199), DX9_BACKGROUND);
    EXPECT_EQ(at(SCREEN_SURFACE, 200, 200), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 205, 205), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 206, 206), RED);

    // Scaled twice with point filtering: every source pixel becomes a 2 x 2 block.
    EXPECT_EQ(Engine.stretchRectangle(SCREEN_SURFACE, {300, 300, 64, 64}, SPRITE_SURFACE, {0, 0, 32, 32}), 4096);
    // The returned 4096 is the target's area, 64 * 64. Source column 15 fills screen columns 330
    // and 331, and column 16 begins at 332, so the border must fall exactly between 331 and 332.
    EXPECT_EQ(at(SCREEN_SURFACE, 331, 331), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 332, 332), RED);

    // A same-size copy that reaches the texture's far edges stays exact with filtering too.
    fill(TEMP_SURFACE, RED);
    Engine.fillRectangle(TEMP_SURFACE, {478, 0, 1, 352}, BLUE, 255);
    Engine.fillRectangle(TEMP_SURFACE, {0, 350, 480, 1}, WHITE, 255);
    // The blue column 478 and the white row 350 lie one pixel inside the 480 x 352 surface. Copied
    // to (100, 100) they belong at 578 and 450; a shift of even part of a pixel would mix them
    // with the red on both sides once filtering is on.
    Engine.setAntialiasing(true);
    Engine.copyRectangle(SCREEN_SURFACE, 100, 100, TEMP_SURFACE, {0, 0, 480, 352});
    EXPECT_EQ(at(SCREEN_SURFACE, 577, 200), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 578, 200), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 579, 200), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 580, 200), DX9_BACKGROUND);
    EXPECT_EQ(at(SCREEN_SURFACE, 300, 450), WHITE);
    EXPECT_EQ(at(SCREEN_SURFACE, 300, 451), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 300, 452), DX9_BACKGROUND);
    // Scaled, the chosen filter applies: where blue meets red the doubled sprite mixes both.
    Engine.stretchRectangle(SCREEN_SURFACE, {300, 300, 64, 64}, SPRITE_SURFACE, {0, 0, 32, 32});
    // Screen column 332 has its centre at source position 16.25, between the centres of blue
    // column 15 and red column 16. Row 310 is within the blue quarter's height. Any true mixture
    // is accepted, not one exact value.
    const TColor Mixed = at(SCREEN_SURFACE, 332, 310);
    EXPECT_TRUE(Mixed.R > 0 && Mixed.R < 255 && Mixed.B > 0 && Mixed.B < 255) << Mixed.R << ", " << Mixed.B;
    Engine.setAntialiasing(false);

    // A clear after batched copies leaves none of them.
    Engine.copyRectangle(TEMP_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 32, 32});
    Engine.clear(TEMP_SURFACE, WHITE, 255);
    EXPECT_EQ(at(TEMP_SURFACE, 0, 0), WHITE);

    EXPECT_FAILS_WITH(Engine.copyRectangle(SCREEN_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 0, 5}),
                      "FromRect.width>0 && FromRect.height>0");
}

// Follows when waiting copies are really drawn: when a batch is full, when the target changes and
// at the present. Copies that are clipped away entirely must not count as work.
TEST_F(Direct3D9Engine, CopiesGatherInBatchesOf1600QuadsPerTargetAndTexture) {
    startWindowed();
    uploadSprite();
    fill(SCREEN_SURFACE, DX9_BACKGROUND);
    // The present sends out whatever the preparation left waiting, and only then are the device
    // counters reset, so that the copies below are counted alone. DrawOperationCount is not reset
    // here, which is why its value is remembered.
    Engine.presentFrame();
    D3DCounters = TD3DCounters();
    const int Presented = DrawOperationCount;
    // The largest start positions are 599 and 439, so a 32 x 32 sprite ends at 631 and 471 at
    // most. No copy is cut or dropped by the clip, and each one adds a full quad.
    const TRect Clip{0, 0, 640, 480};
    for (int Copy = 0; Copy < MAX_BATCH_QUADS; ++Copy)
        Engine.copyRectangleClipped(SCREEN_SURFACE, Copy % 600, Copy % 440, SPRITE_SURFACE, {0, 0, 32, 32}, Clip);
    // The batch is drawn as soon as it is full, without waiting for another copy. A quad is two
    // triangles, so 1600 of them make 3200 primitives.
    EXPECT_EQ(D3DCounters.Draws, 1);
    EXPECT_EQ(D3DCounters.Primitives, 3200);
    EXPECT_EQ(DrawOperationCount, Presented + MAX_BATCH_QUADS);

    const TD3DCounters Before = D3DCounters;
    const int Operations = DrawOperationCount;
    const int Pixels = DrawnPixelCount;
    Engine.copyRectangleClipped(SCREEN_SURFACE, 700, 10, SPRITE_SURFACE, {0, 0, 32, 32}, Clip);
    EXPECT_EQ(DrawOperationCount, Operations) << "wholly outside the clip";
    EXPECT_EQ(DrawnPixelCount, Pixels);
    EXPECT_EQ(D3DCounters.Draws, Before.Draws);

    Engine.copyRectangleClipped(SCREEN_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 32, 32}, Clip);
    EXPECT_EQ(D3DCounters.Draws, 1) << "the 1601st waits in a new batch";
    Engine.copyRectangleClipped(TEMP_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 32, 32}, Clip);
    EXPECT_EQ(D3DCounters.Draws, 2) << "a new target draws the waiting batch";
    // The batch drawn by the change of target held a single quad, which adds two triangles to the
    // 3200.
    EXPECT_EQ(D3DCounters.Primitives, 3202);
    EXPECT_EQ(D3DCounters.TargetSwitches, 1);
    Engine.presentFrame();
    EXPECT_EQ(D3DCounters.Draws, 3);
    // The two extra operations are the 1601st copy and the one to the work surface. The copy at x
    // = 700 is missing from the sum because nothing of it was visible.
    EXPECT_EQ(LastFrameCounters.DrawOperations, Presented + MAX_BATCH_QUADS + 2);
    EXPECT_EQ(LastFrameCounters.ScreenWidth, 640);
    EXPECT_EQ(LastFrameCounters.ColorDepth, 32);
    EXPECT_EQ(DrawOperationCount, 1) << "the present counts towards the next frame";
}

// The sprite is doubled to 100 to 163, so the keyed source column 31 covers screen columns 162 and
// 163. Neither the key colour nor the replacement colour 1, 2, 3 may show there.
TEST_F(Direct3D9Engine, TransparentStretchesGoThroughTheWorkSurfaces) {
    startWindowed();
    uploadSprite();
    fill(SCREEN_SURFACE, DX9_BACKGROUND);
    Engine.stretchRectangleTransparentClipped(SCREEN_SURFACE, {100, 100, 64, 64}, SPRITE_SURFACE, {0, 0, 32, 32},
                                              MAGENTA, {1, 2, 3}, UNLIMITED_CLIP);
    EXPECT_EQ(at(SCREEN_SURFACE, 101, 101), BLUE);
    EXPECT_EQ(at(SCREEN_SURFACE, 140, 140), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 163, 110), DX9_BACKGROUND) << "the keyed column stays see-through";
    EXPECT_EQ(at(SCREEN_SURFACE, 170, 170), DX9_BACKGROUND);

    // The work surface must hold the source plus one more column and row. It is 480 wide, so a
    // source of 480 needs 481 and is refused although it would fit by itself.
    EXPECT_FAILS_WITH(Engine.stretchRectangleTransparentClipped(SCREEN_SURFACE, {0, 0, 100, 100}, SPRITE_SURFACE,
                                                                {0, 0, 480, 50}, MAGENTA, {1, 2, 3}, UNLIMITED_CLIP),
                      "FromRect.width+1<=Rect[TEMP_SURFACE].right && FromRect.height+1<=Rect[TEMP_SURFACE].bottom");
    // The work surface is where the picture is prepared, so it cannot be the source at the same
    // time.
    EXPECT_FAILS_WITH(Engine.stretchRectangleTransparentClipped(SCREEN_SURFACE, {0, 0, 100, 100}, TEMP_SURFACE,
                                                                {0, 0, 50, 50}, MAGENTA, {1, 2, 3}, UNLIMITED_CLIP),
                      "FromSurface!=TEMP_SURFACE");
}

TEST_F(Direct3D9Engine, LightQuadsMultiplyOnlyTheTempSurfaceInRoundsOf1600) {
    startWindowed();
    fill(TEMP_SURFACE, WHITE);
    fill(SCREEN_SURFACE, WHITE);
    // Each quad takes four colours, one for each corner, in the order top left, top right, bottom
    // left, bottom right. Equal corners light the whole square evenly.
    const TColor Half[4] = {{128, 128, 128}, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}};
    const TRect Square{10, 10, 20, 20};
    // A target other than the work surface is ignored without an error, and so is a count of 0
    // below. Both leave the white as it was.
    Engine.drawLightQuads(SCREEN_SURFACE, 1, &Square, Half);
    EXPECT_EQ(at(SCREEN_SURFACE, 15, 15), WHITE);
    Engine.drawLightQuads(TEMP_SURFACE, 0, &Square, Half);
    EXPECT_EQ(at(TEMP_SURFACE, 15, 15), WHITE);
    Engine.drawLightQuads(TEMP_SURFACE, 1, &Square, Half);
    EXPECT_TRUE(Near(at(TEMP_SURFACE, 15, 15), {128, 128, 128}, 1));
    EXPECT_EQ(at(TEMP_SURFACE, 35, 15), WHITE);

    // Corner colours: top left black, the rest white.
    const TColor Corners[4] = {{0, 0, 0}, WHITE, WHITE, WHITE};
    const TRect Big{100, 100, 100, 100};
    fill(TEMP_SURFACE, WHITE);
    Engine.drawLightQuads(TEMP_SURFACE, 1, &Big, Corners);
    EXPECT_LT(at(TEMP_SURFACE, 100, 100).R, 10);
    EXPECT_GT(at(TEMP_SURFACE, 198, 198).R, 245);

    // A quad reaching past the bottom right corner lights what is inside as the whole quad would: white on the left
    // fading to black on the right, half-way at its middle column.
    const TColor Fading[4] = {WHITE, {0, 0, 0}, WHITE, {0, 0, 0}};
    // The quad spans 464 to 495 across, but the surface ends at 479, so just its left half is
    // visible.
    const TRect Corner{464, 336, 32, 32};
    fill(TEMP_SURFACE, WHITE);
    Engine.drawLightQuads(TEMP_SURFACE, 1, &Corner, Fading);
    for (const int X : {464, 472, 479}) {
        SCOPED_TRACE(X);
        // The value is taken at the pixel's centre over the full width of 32: column 472 gives 255
        // * (1 - 8.5 / 32) = 187 and column 479 gives 131. Had the quad been squeezed into its 16
        // visible columns, column 479 would be nearly black, about 8.
        const int Expected = int(255 * (1 - (X + 0.5 - Corner.x) / Corner.width));
        EXPECT_TRUE(Near(at(TEMP_SURFACE, X, 351), {Expected, Expected, Expected}, 2)) << at(TEMP_SURFACE, X, 351).R;
    }

    // More quads than one buffer holds: every one is drawn.
    constexpr int MANY = MAX_BATCH_QUADS + 100;
    std::vector<TRect> Rects;
    std::vector<TColor> Colors;
    // 1700 black quads are laid out 40 to a row without overlapping. The last, number 1699, starts
    // at x = 190, y = 210 and falls into the second round; if that round were missing it would
    // still be white.
    for (int Quad = 0; Quad < MANY; ++Quad) {
        Rects.push_back({Quad % 40 * 10, Quad / 40 * 5, 10, 5});
        Colors.insert(Colors.end(), {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    }
    fill(TEMP_SURFACE, WHITE);
    Engine.drawLightQuads(TEMP_SURFACE, MANY, Rects.data(), Colors.data());
    EXPECT_EQ(at(TEMP_SURFACE, 5, 2), TColor(0, 0, 0));
    const TRect& Last = Rects.back();
    EXPECT_EQ(at(TEMP_SURFACE, Last.x + 5, Last.y + 2), TColor(0, 0, 0));
}

// The light's copy of the picture and the present are copied by OpenGL itself where the renderer allows it, and
// drawn by the renderer where not: the pixels are the same either way. The light multiplies the colour and keeps the
// alpha, so a transparent part stays transparent and is lit from the picture, never from an older copy.
TEST_F(Direct3D9Engine, TheLightAndThePresentCopyThePixelsAsTheyAreWithOrWithoutOpenGLCopies) {
    constexpr TColor HOLE{40, 80, 120};
    const TColor Half[4] = {{128, 128, 128}, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}};
    const TRect Square{0, 0, 40, 40};
    for (const bool GLCopies : {true, false}) {
        SCOPED_TRACE(GLCopies ? "copies by OpenGL" : "drawn by the renderer");
        // The setting is followed by a forced start, because an unforced one would keep the device
        // made for the previous round.
        D3D9Machine.GLCopies = GLCopies;
        ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, true));
        Engine.setAntialiasing(false);
        D3DCounters = TD3DCounters();
        // Once for an older picture in the copy, then over a picture with a transparent hole.
        fill(TEMP_SURFACE, BLUE);
        // Leaves a lit blue picture behind in the copy. If the second call lit from that copy
        // instead of a new one, the hole would come out blue.
        Engine.drawLightQuads(TEMP_SURFACE, 1, &Square, Half);
        fill(TEMP_SURFACE, WHITE);
        Engine.fillRectangle(TEMP_SURFACE, {10, 10, 10, 10}, HOLE, 0);
        Engine.drawLightQuads(TEMP_SURFACE, 1, &Square, Half);
        const std::uint32_t Hole = Engine.readValue(TEMP_SURFACE, 15, 15);
        EXPECT_EQ(Hole >> 24, 0u) << "the hole keeps its alpha";
        // Multiplying by about one half turns 40, 80, 120 into 20, 40, 60: the colour under an
        // alpha of 0 is lit like any other.
        EXPECT_TRUE(Near(at(TEMP_SURFACE, 15, 15), {20, 40, 60}, 1)) << "the hole lit from the picture";
        EXPECT_TRUE(Near(at(TEMP_SURFACE, 30, 30), {128, 128, 128}, 1));
        EXPECT_EQ(at(TEMP_SURFACE, 45, 45), WHITE);
        EXPECT_EQ(D3DCounters.DirectCopies, GLCopies ? 2 : 0);

        // The window shows the client-sized part of the back buffer, row for row.
        fill(SCREEN_SURFACE, DX9_BACKGROUND);
        Engine.fillRectangle(SCREEN_SURFACE, {0, 0, 3, 2}, RED, 255);
        Engine.fillRectangle(SCREEN_SURFACE, {630, 470, 10, 10}, BLUE, 255);
        Engine.presentFrame();
        // Copied once; on an X display twice, as the first present of a device swaps again for buffers of the
        // window's size.
        if (GLCopies) {
            // Two copies come from the two light calls above; the present adds one or two.
            EXPECT_GE(D3DCounters.DirectCopies, 3);
            EXPECT_LE(D3DCounters.DirectCopies, 4);
        } else {
            EXPECT_EQ(D3DCounters.DirectCopies, 0);
        }
        SDL_Renderer* Renderer = SDL_GetRenderer(Window);
        ASSERT_NE(Renderer, nullptr);
        SDL_Texture* Target = SDL_GetRenderTarget(Renderer);
        // A null target makes the renderer read the window instead of a texture. The earlier
        // target is put back afterwards, since the engine uses the same renderer and goes on
        // drawing with it.
        SDL_SetRenderTarget(Renderer, nullptr);
        std::vector<std::uint32_t> Shown(640 * 480);
        const SDL_Rect Whole{0, 0, 640, 480};
        ASSERT_EQ(SDL_RenderReadPixels(Renderer, &Whole, SDL_PIXELFORMAT_ARGB8888, Shown.data(), 640 * 4), 0);
        SDL_SetRenderTarget(Renderer, Target);
        const auto Shows = [&](int X, int Y) {
            const std::uint32_t Value = Shown[static_cast<std::size_t>(Y) * 640 + X];
            return TColor(int(Value >> 16 & 0xFF), int(Value >> 8 & 0xFF), int(Value & 0xFF));
        };
        // The red patch covers columns 0 to 2 and rows 0 to 1. Its two neighbours and the blue
        // patch in the opposite corner would reveal rows shown upside down or a picture shifted by
        // one pixel.
        EXPECT_EQ(Shows(2, 1), RED);
        EXPECT_EQ(Shows(3, 1), DX9_BACKGROUND);
        EXPECT_EQ(Shows(2, 2), DX9_BACKGROUND);
        EXPECT_EQ(Shows(639, 479), BLUE);
        EXPECT_EQ(Shows(629, 479), DX9_BACKGROUND);
        EXPECT_EQ(Shows(320, 240), DX9_BACKGROUND);
    }
}

// Where the window keeps its pixels between presents, a present shows only what was drawn since the last one: the
// window on the display (as the X server holds it) shows the whole frame after small changes far apart, after nothing
// changed, after its pixels were spoilt (covered, unmapped, resized, or with no event where the client learns late of
// a size the display gave) and with a device made anew.
TEST_F(Direct3D9Engine, TheWindowOnTheDisplayShowsTheWholeFrameAfterEachPresent) {
    constexpr int WIDTH = 640, HEIGHT = 480;
    int Width = 0, Height = 0;
    if (!XWindowSize(Window, Width, Height)) GTEST_SKIP() << "no X display here";
    SDL_ShowWindow(Window);
    startWindowed();
    // The picture that should be on the display, kept by the test itself as red, green and blue
    // without alpha. Fill changes it along with the engine's screen, so it also holds everything
    // earlier cases drew.
    std::vector<std::uint32_t> Frame(WIDTH * HEIGHT);
    const auto Fill = [&](TRect Area, TColor Color) {
        Engine.fillRectangle(SCREEN_SURFACE, Area, Color, 255);
        for (int y = Area.y; y < Area.y + Area.height; ++y)
            for (int x = Area.x; x < Area.x + Area.width; ++x)
                Frame[static_cast<std::size_t>(y) * WIDTH + x] = std::uint32_t(Color.R) << 16 | Color.G << 8 | Color.B;
    };
    const auto Settle = [] {
        for (int Pass = 0; Pass < 3; ++Pass) SDL_PumpEvents();
    };
    // The cases depend on their order: only the first and the remade device paint the whole area,
    // and the others add small changes to the picture so far. A present that updates too little
    // therefore shows up as an old or spoilt pixel elsewhere.
    const struct {
        const char* Name;
        std::function<void()> Before;
        std::vector<std::pair<TRect, TColor>> Fills;
    } CASES[] = {
        {"the first frame", [] {}, {{{0, 0, WIDTH, HEIGHT}, DX9_BACKGROUND}}},
        {"a corner at the top left", [] {}, {{{0, 0, 3, 2}, RED}}},
        {"a corner at the bottom right", [] {}, {{{630, 470, 10, 10}, BLUE}}},
        {"two changes far apart", [] {}, {{{100, 50, 20, 10}, GREEN}, {{500, 400, 7, 9}, WHITE}}},
        {"no change", [] {}, {}},
        {"a cover taken away",
         [&] {
             // The cover lasts to the end of the lambda. Events are handled once while it is up
             // and again after Before returns, so the uncovering comes before the present under
             // test.
             TCoveringWindow Cover(Window);
             Settle();
         },
         {{{300, 200, 5, 5}, RED}}},
        {"an unmap and a map",
         [&] {
             MapOnTheDisplay(Window, false);
             Settle();
             MapOnTheDisplay(Window, true);
         },
         {{{1, 470, 4, 10}, GREEN}}},
        {"a resize and back",
         [&] {
             SDL_SetWindowSize(Window, WIDTH / 2, HEIGHT / 2);
             Settle();
             SDL_SetWindowSize(Window, WIDTH, HEIGHT);
         },
         {{{600, 0, 40, 1}, BLUE}}},
        {"its pixels spoilt with no event, once its size settled late",
         [&] {
             // No event tells the engine about this damage, so presentWholeNext has to ask for the
             // full picture. Without it a present limited to the one changed pixel would leave the
             // rest spoilt.
             ASSERT_TRUE(SpoilOnTheDisplay(Window));
             Engine.presentWholeNext();
         },
         {{{5, 5, 1, 1}, GREEN}}},
        {"a device made anew",
         [&] { ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, true)); },
         {{{0, 0, WIDTH, HEIGHT}, DX9_BACKGROUND}, {{320, 240, 1, 1}, WHITE}}},
        {"a small change after it", [] {}, {{{319, 239, 1, 1}, RED}}},
    };
    D3DCounters = TD3DCounters();
    for (const auto& Case : CASES) {
        SCOPED_TRACE(Case.Name);
        // The disturbance and its events come first, then the drawing, then the present. The
        // picture is fetched from the display and not from the engine, whose own copy would look
        // right even if the window did not.
        Case.Before();
        Settle();
        for (const auto& [Area, Color] : Case.Fills) Fill(Area, Color);
        Engine.presentFrame();
        const std::vector<std::uint32_t> Shown = PictureOnTheDisplay(Window);
        ASSERT_EQ(Shown.size(), Frame.size());
        int Wrong = 0, FirstWrong = -1;
        // The top byte is masked off because the expected picture has no alpha. Wrong counts every
        // differing pixel, while FirstWrong is set just once, at the first; the message turns that
        // index back into x and y.
        for (std::size_t Pixel = 0; Pixel < Frame.size(); ++Pixel)
            if ((Shown[Pixel] & 0xFFFFFF) != Frame[Pixel] && Wrong++ == 0) FirstWrong = static_cast<int>(Pixel);
        EXPECT_EQ(Wrong, 0) << "the first at " << FirstWrong % WIDTH << "," << FirstWrong / WIDTH;
    }
    // By now every picture has been compared, so the skip hides no wrong pixel. It reports that
    // the presents were never partial ones here, and that the case this test is about did not come
    // up.
    if (D3DCounters.PartPresents == 0)
        GTEST_SKIP() << "the window's OpenGL shows no part of its back buffer alone here";
}

// Quads that light the whole work surface (the map view's) draw the lit picture into a spare texture that then takes
// its place, with no copy: the pixels are those that lighting part of it gives, and the work surface goes on being
// drawn, read and lit.
TEST_F(Direct3D9Engine, LightOverTheWholeWorkSurfaceGivesThePixelsOfTheCopyWithoutOne) {
    startWindowed();
    D3D9Machine.GLCopies = true;
    const TColor Half[4] = {{128, 128, 128}, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}};
    std::vector<TRect> Grid;
    std::vector<TColor> Colors;
    // The tiles start 16 pixels outside, which gives 16 columns and 12 rows. The last one begins
    // at (464, 336) and reaches past the corner of the 480 x 352 surface, so together they leave
    // no pixel unlit.
    for (int Y = -16; Y < 352; Y += 32)
        for (int X = -16; X < 480; X += 32) {
            Grid.push_back({X, Y, 32, 32});
            Colors.insert(Colors.end(), Half, Half + 4);
        }
    // Paints the same picture each time and resets the counters just before lighting, so that
    // DirectCopies tells which way this call took. Only rows 0 to 335 are returned: below them the
    // left-out last tile makes the two results differ.
    const auto LitPicture = [&](int Quads) {
        fill(TEMP_SURFACE, WHITE);
        Engine.fillRectangle(TEMP_SURFACE, {10, 10, 10, 10}, {40, 80, 120}, 0);
        Engine.fillRectangle(TEMP_SURFACE, {100, 100, 50, 50}, RED, 255);
        D3DCounters = TD3DCounters();
        Engine.drawLightQuads(TEMP_SURFACE, Quads, Grid.data(), Colors.data());
        return Engine.readPixels(TEMP_SURFACE, {0, 0, 480, 336});
    };
    // Without the bottom right quad a corner stays unlit, so the picture is lit from a copy.
    const std::vector<TColor> FromCopy = LitPicture(int(Grid.size()) - 1);
    EXPECT_EQ(D3DCounters.DirectCopies, 1);
    const std::uint32_t HoleFromCopy = Engine.readValue(TEMP_SURFACE, 15, 15);
    const std::vector<TColor> Exchanged = LitPicture(int(Grid.size()));
    EXPECT_EQ(D3DCounters.DirectCopies, 0);
    EXPECT_EQ(Exchanged, FromCopy);
    EXPECT_EQ(Engine.readValue(TEMP_SURFACE, 15, 15), HoleFromCopy);
    // The bottom right pixel belongs to the tile that the first call left out, and it is outside
    // the compared rows, so it is checked separately.
    EXPECT_TRUE(Near(at(TEMP_SURFACE, 479, 351), {128, 128, 128}, 1));

    Engine.fillRectangle(TEMP_SURFACE, {200, 200, 10, 10}, BLUE, 255);
    EXPECT_EQ(at(TEMP_SURFACE, 205, 205), BLUE);
    Engine.copyRectangle(SCREEN_SURFACE, 0, 0, TEMP_SURFACE, {0, 0, 480, 352});
    EXPECT_TRUE(Near(at(SCREEN_SURFACE, 120, 120), {128, 0, 0}, 1));
    EXPECT_EQ(at(SCREEN_SURFACE, 205, 205), BLUE);
    Engine.drawLightQuads(TEMP_SURFACE, int(Grid.size()), Grid.data(), Colors.data());
    // This red was lit twice, 255 to 128 to 64. The blue square was drawn after the first lighting
    // and has been lit once, hence 128. Both show that the exchanged texture is the one being
    // drawn on and lit again.
    EXPECT_TRUE(Near(at(TEMP_SURFACE, 120, 120), {64, 0, 0}, 1));
    EXPECT_TRUE(Near(at(TEMP_SURFACE, 205, 205), {0, 0, 128}, 1));
}

// A window grown past the desktop, as over two screens: the back buffer grows with it and keeps what it held, so a
// frame is drawn and read back whole instead of cut off.
TEST_F(Direct3D9Engine, AWindowGrownPastTheDesktopGetsABackBufferAsLarge) {
    startWindowed();
    Engine.fillRectangle(SCREEN_SURFACE, 0, 0, 10, 10, RED.R, RED.G, RED.B, 255);
    SDL_DisplayMode Desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &Desktop), 0);
    const int Width = Desktop.w + 100, Height = Desktop.h + 50;
    SDL_SetWindowSize(Window, Width, Height);
    // The start is not forced: the engine has to notice the new window size by itself. The red
    // pixel drawn earlier must survive the growth.
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    EXPECT_EQ(at(SCREEN_SURFACE, 5, 5), RED);
    Engine.fillRectangle(SCREEN_SURFACE, Width - 10, Height - 10, 10, 10, BLUE.R, BLUE.G, BLUE.B, 255);
    // The last pixel of the enlarged window lies outside the desktop in both directions; a back
    // buffer limited to the desktop's size could not hold it.
    EXPECT_EQ(at(SCREEN_SURFACE, Width - 1, Height - 1), BLUE);
    EXPECT_EQ(Engine.Device->getBackBufferWidth(), Width);
    EXPECT_EQ(Engine.Device->getBackBufferHeight(), Height);
}

// The software rasteriser takes its bins' memory anew for every scene and frees it after: given back to the system
// at once, it was faulted in again every frame.
TEST_F(Direct3D9Engine, MemoryOfAFrameFreedAtTheTopOfTheHeapStaysForTheNext) {
    if (HEAP_OF_THE_SANITIZER) GTEST_SKIP() << "the sanitizer's allocator keeps no heap of this kind";
    startWindowed();
    // Blocks of 64 KiB are below the size from which glibc maps memory separately by default, so
    // they come from the heap, whose size mallinfo2 reports as arena. They are freed from the last
    // to the first, so the free space gathers at the top, where the allocator could hand it back.
    constexpr int BLOCK = 64 << 10, BLOCKS = 256;  // 16 MB in pieces as large as the rasteriser's
    std::vector<std::unique_ptr<char[]>> Blocks;
    for (int Number = 0; Number < BLOCKS; ++Number) {
        Blocks.push_back(std::make_unique<char[]>(BLOCK));
        Blocks.back()[BLOCK - 1] = 1;
    }
    const std::size_t Grown = mallinfo2().arena;
    while (!Blocks.empty()) Blocks.pop_back();
    // The heap may end up smaller by one block at most. Returning the 16 MB would miss this limit
    // by far.
    EXPECT_GE(mallinfo2().arena + BLOCK, Grown);
}

// The heap's settings for the rasteriser's scenes belong to this engine: they end with its device, as at a switch to
// another engine, and come back with the next.
TEST_F(Direct3D9Engine, TheHeapsSettingsForScenesHoldWhileTheEngineHasItsDevice) {
    // The setting is asked for after each step rather than at the end, so that one which merely
    // stays on would fail in the middle.
    startWindowed();
    EXPECT_TRUE(HeapKeptForScenes());
    Engine.ExitSurfaces();
    EXPECT_FALSE(HeapKeptForScenes());
    Engine.InitSurfaces();
    startWindowed();
    EXPECT_TRUE(HeapKeptForScenes());
}

TEST_F(Direct3D9Engine, ALostDeviceSkipsOneFrameAndIsRebuiltInTheNext) {
    startWindowed();
    // Takes the flag raised by the first creation, so that a raised flag later in the test can
    // come only from the rebuild.
    EXPECT_TRUE(Engine.testAndClearLost(1));
    EXPECT_FALSE(Engine.isLost());
    SDL_Event Loss{};
    Loss.type = SDL_RENDER_TARGETS_RESET;
    // SDL calls event watchers during the push itself. The flush then empties the queue, so the
    // engine must have noticed the loss by then and cannot find it by polling later.
    SDL_PushEvent(&Loss);
    SDL_FlushEvent(SDL_RENDER_TARGETS_RESET);

    // The first call after the loss still answers true but only drops the device: the view mode is
    // none and no consumer is told to reload yet. The second call makes the device anew and raises
    // the flags, and the third changes nothing.
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    EXPECT_TRUE(Engine.isLost());
    EXPECT_FALSE(Engine.testAndClearLost(1));
    EXPECT_EQ(Engine.ViewMode, NO_VIEW_MODE);
    EXPECT_EQ(Engine.Device, nullptr);

    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    EXPECT_FALSE(Engine.isLost());
    EXPECT_EQ(Engine.ViewMode, WINDOWED_MODE);
    EXPECT_TRUE(Engine.testAndClearLost(1)) << "the sprite caches are reloaded in this frame";
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    EXPECT_FALSE(Engine.testAndClearLost(1));
    fill(SCREEN_SURFACE, RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 1, 1), RED);
}

TEST_F(Direct3D9Engine, StartFailuresAreFatalUnwrappedAndLeaveNothingBehind) {
    struct {
        const char* What;
        // The number of textures that can be made before one fails, with -1 for no limit. A limit
        // of 2 lets the primary and upload textures through and fails at the work surface; 6 and
        // 21 hit the first and the last sprite page.
        int TextureLimit;
        bool BlendStates, LostWhileCreating, Library;
        int DisplayBits;
        int Expected;
    } Cases[] = {
        {"15-bit desktop", -1, true, false, true, 15, 9},
        {"no layer", -1, true, false, false, 0, 13},
        {"no blend states", -1, false, false, true, 0, 13},
        {"lost while made", -1, true, true, true, 0, 36},
        {"primary", 0, true, false, true, 0, 15},
        {"upload", 1, true, false, true, 0, 15},
        {"temp", 2, true, false, true, 0, 15},
        {"stretch", 3, true, false, true, 0, 16},
        {"cache", 4, true, false, true, 0, 17},
        {"automap", 5, true, false, true, 0, 18},
        {"sprite page", 6, true, false, true, 0, 19},
        {"last sprite page", 21, true, false, true, 0, 19},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // The machine's fields come in another order than the columns of the table: library, blend
        // states, loss, texture limit. LoadDirect3D9 follows so that a missing library takes
        // effect.
        D3D9Machine = {Case.Library, Case.BlendStates, Case.LostWhileCreating, Case.TextureLimit};
        DDMachine.DisplayBitsPerPixel = Case.DisplayBits;
        LoadDirect3D9();
        // Every case uses the same engine object. That works because a failed start must leave
        // neither device nor surfaces, so the next unforced call begins from nothing; the checks
        // after it confirm this.
        EXPECT_EQ(FatalCode([&] { Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false); }), Case.Expected);
        EXPECT_EQ(Engine.ViewMode, NO_VIEW_MODE);
        EXPECT_EQ(Engine.Device, nullptr);
        EXPECT_EQ(Engine.Direct3D, nullptr);
        EXPECT_EQ(Engine.getSurfaceMemory(PRIMARY_SURFACE), 0);
        EXPECT_EQ(Engine.getNumberOfSpriteSurfaces(), 0);
    }
    D3D9Machine = TD3D9Machine();
    DDMachine = TDDMachine();
    LoadDirect3D9();
    // After all the failures the same object must still start normally once the machine is whole
    // again.
    startWindowed();
    EXPECT_EQ(Engine.getNumberOfSpriteSurfaces(), 16);
}

TEST_F(Direct3D9Engine, FullScreenTakesAListedModeAndIgnoresTheRefreshRate) {
    TDisplayMode* Modes = nullptr;
    const int Count = Engine.getDisplayModes(&Modes);
    // The caller owns the list. Holding it here frees it also when one of the assertions below
    // leaves the test early.
    const std::unique_ptr<TDisplayMode[]> Owned(Modes);
    ASSERT_GT(Count, 0);
    for (int Index = 0; Index < Count; ++Index) {
        EXPECT_GE(Modes[Index].Width, 640);
        EXPECT_GE(Modes[Index].BitsPerPixel, 16);
    }
    // A size that is not in the list is no error: the first listed mode is taken instead.
    TDisplayMode Unknown{641, 479, 32, 0};
    ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &Unknown, false));
    EXPECT_EQ(Engine.ViewMode, FULLSCREEN_MODE);
    EXPECT_EQ(Engine.DisplayMode.Width, Modes[0].Width);
    EXPECT_TRUE(Engine.testAndClearLost(1));

    TDisplayMode AnyRate = Modes[Count - 1];
    AnyRate.RefreshRate = 0;
    ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &AnyRate, true));
    EXPECT_EQ(Engine.DisplayMode, AnyRate) << "refresh 0 matches any listed rate";
    EXPECT_TRUE(Engine.testAndClearLost(1));

    // Same size and depth, only the rate is 15 higher. The running mode is kept, so no rebuild
    // happens and the consumer's flag stays down; the change to a window afterwards does rebuild.
    TDisplayMode OtherRate = Engine.DisplayMode;
    OtherRate.RefreshRate += 15;
    ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &OtherRate, false));
    EXPECT_FALSE(Engine.testAndClearLost(1));
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    EXPECT_EQ(Engine.ViewMode, WINDOWED_MODE);
    EXPECT_TRUE(Engine.testAndClearLost(1));
}

TEST_F(Direct3D9Engine, TheModeListObjectAnswersFromTheDesktopWhileTheRendererOwnsTheWindow) {
    startWindowed();
    ASSERT_NE(SDL_GetRenderer(Window), nullptr);
    SDL_DisplayMode Desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &Desktop), 0);
    TDisplayMode Mode;
    TDDPixelFormat Format;
    // Asks the mode list object while the window already belongs to a renderer. The answer must be
    // the desktop's size and not the window's 640 x 480, in 32 bits with red in the third byte.
    ASSERT_EQ(Engine.DirectDraw->getDisplayMode(&Mode, &Format), DD_OK);
    EXPECT_EQ(Mode.Width, Desktop.w);
    EXPECT_EQ(Mode.Height, Desktop.h);
    EXPECT_EQ(Format.BitsPerPixel, 32);
    EXPECT_EQ(Format.RedMask, 0xFF0000u);
}

TEST(Direct3D9EngineStart, SettlesAnUndecidedNoStretchingAndTakesTheFrameRateLimit) {
    OpenMainWindow("test", 320, 240, false);
    // Both preferences are set before InitSurfaces, which reads them: the undecided value is
    // replaced by a decision, and the limit is copied into the engine. The globals are put back at
    // the end for the tests that follow.
    Preferences.NoStretching = NO_STRETCHING_UNDECIDED;
    Preferences.ConfineFramerate = 30;
    CSurfaceDX9 Engine;
    Engine.InitSurfaces();
    EXPECT_TRUE(Engine.HardwareStretch);
    EXPECT_EQ(Preferences.NoStretching, NO_STRETCHING_OFF);
    EXPECT_EQ(Engine.FrameRateLimit, 30);
    Engine.ExitSurfaces();
    CloseMainWindow();
    Preferences = TPreferences();
}

TEST(Direct3D9EngineStart, WithoutVideoSystemIsFatal) {
    // The video system stays up once a window was made, so the start is tried in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with the code that FatalCode returns, so the expected exit status 8 is the
    // engine's own error number. An engine that started after all would not end with it.
    EXPECT_EXIT(
        {
            CSurfaceDX9 Engine;
            std::exit(FatalCode([&] { Engine.InitSurfaces(); }));
        },
        ::testing::ExitedWithCode(8), "");
}

TEST(Direct3D9EngineStart, TestEngineMakesAndReleasesADeviceOrAnswersFalse) {
    // TestEngine takes no window, so it is given one through the global handle. It has to remove
    // what it tried out: neither the Direct3D object nor a renderer on the window may remain.
    MainWindowHandle = OpenMainWindow("test", 320, 240, false);
    CSurfaceDX9 Engine;
    EXPECT_TRUE(Engine.TestEngine());
    EXPECT_EQ(Engine.Direct3D, nullptr);
    EXPECT_EQ(SDL_GetRenderer(MainWindowHandle), nullptr);
    // Without the library the trial answers false instead of ending fatally as a real start does.
    // The machine is restored and loaded again by hand, as no fixture does it here.
    D3D9Machine.Library = false;
    EXPECT_FALSE(LoadDirect3D9());
    EXPECT_FALSE(Engine.TestEngine());
    D3D9Machine = TD3D9Machine();
    EXPECT_TRUE(LoadDirect3D9());
    CloseMainWindow();
    MainWindowHandle = nullptr;
}
