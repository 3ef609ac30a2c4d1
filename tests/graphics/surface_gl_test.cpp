/*
 * Runs the OpenGL drawing engine on a real window and compares the pixels, texels, counters and
 * object counts it leaves behind with worked-out values. The fixture opens a window and
 * initialises the engine, but surfaces come into being with a view mode, so its tests call
 * startWindowed or setViewMode before drawing. Pixels then go from an upload or fill through the
 * current target to a read: readPixel and readPixels give colours, readTexel gives a texture's
 * colour with its alpha. Preferences, DisplayChanged, the counters and the test switches are
 * globals shared with the engine, so tests that change them put them back or measure from a known
 * point.
 */
#include "graphics/gl/surface_gl.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <malloc.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/engine_detection.h"
#include "graphics/gl/extensions.h"
#include "graphics/scene_heap.h"
#include "graphics/window.h"
#include "tests/graphics/colours.h"
#include "tests/graphics/sanitizer_heap.h"
#include "tests/support/support.h"

namespace {
using TTexel = std::array<std::uint8_t, 4>;
}  // namespace

// A started OpenGL engine on a hidden 640 x 480 window.
class OpenGLEngine : public ::testing::Test {
protected:
    // The preference is set before InitSurfaces so that the engine starts with it. No view mode is
    // chosen here, which lets a test look at the engine before its surfaces exist.
    void SetUp() override {
        Preferences.Antialiasing = false;  // stretched copies keep their pixels exactly
        Window = OpenMainWindow("test", 640, 480, false);
        Engine.InitSurfaces();
    }
    // The engine lets go of its surfaces while the window they belong to is still open.
    // DisplayChanged is global, and left set it would make the next test rebuild its surfaces.
    void TearDown() override {
        Engine.ExitSurfaces();
        CloseMainWindow();
        DisplayChanged = false;
    }
    // A failed ASSERT leaves just this helper; the calling test carries on and reports further
    // failures of its own.
    void startWindowed() { ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false)); }
    TColor at(int Surface, int X, int Y) { return Engine.readPixel(Surface, X, Y); }
    // Takes the area from the engine, so a fill covers exactly the surface's rectangle and not the
    // larger texture behind it.
    void fill(int Surface, TColor Color, int Alpha = 255) {
        TRect Area;
        Engine.getSurfaceRect(Surface, &Area);
        Engine.fillRectangle(Surface, Area, Color, Alpha);
    }

    TWindowHandle Window = nullptr;
    CSurfaceGL Engine;
};

TEST_F(OpenGLEngine, CreatesItsSurfacesOnceAndRaisesEachLostFlagOncePerCreation) {
    Engine.presentFrame();  // nothing before a view mode
    EXPECT_EQ(Engine.ViewMode, NO_VIEW_MODE);
    startWindowed();
    EXPECT_EQ(Engine.ViewMode, WINDOWED_MODE);
    EXPECT_EQ(Engine.getNumberOfSpriteSurfaces(), 16);
    // Each texture side here is the smallest power of two that holds the surface's side: 550 x 440
    // needs 1024 x 512, and 106 x 106 needs 128 x 128. The primary surface and the screen have no
    // texture, hence their zeros.
    struct {
        int Surface;
        TRect Expected;
        int Memory, TextureWidth, TextureHeight;
    } Rects[] = {{PRIMARY_SURFACE, {0, 0, 640, 480}, 0, 0, 0},        {SCREEN_SURFACE, {0, 0, 640, 480}, 0, 0, 0},
                 {TEMP_SURFACE, {0, 0, 480, 352}, 1, 512, 512},       {STRETCH_SURFACE, {0, 0, 550, 440}, 1, 1024, 512},
                 {CACHE_SURFACE, {0, 0, 512, 384}, 1, 512, 512},      {AUTOMAP_SURFACE, {0, 0, 106, 106}, 1, 128, 128},
                 {SPRITE_SURFACE + 15, {0, 0, 512, 512}, 1, 512, 512}};
    for (auto& Case : Rects) {
        SCOPED_TRACE(Case.Surface);
        TRect Rect;
        Engine.getSurfaceRect(Case.Surface, &Rect);
        EXPECT_EQ(Rect, Case.Expected);
        EXPECT_EQ(Engine.getSurfaceMemory(Case.Surface), Case.Memory);
        EXPECT_EQ(Engine.Surface[Case.Surface].TextureWidth, Case.TextureWidth);
        EXPECT_EQ(Engine.Surface[Case.Surface].TextureHeight, Case.TextureHeight);
    }
    // Reading a flag clears it, so the second call must say false. The three types are
    // independent: clearing one leaves the others raised.
    for (int Type = 0; Type < 3; ++Type) {
        EXPECT_TRUE(Engine.testAndClearLost(Type));
        EXPECT_FALSE(Engine.testAndClearLost(Type));
    }
    EXPECT_FAILS_WITH(Engine.testAndClearLost(3), "Type>=0 && Type<3");
    EXPECT_FAILS_WITH(Engine.getSurfaceRect(22, nullptr), "In(Surface,0,NUMBER_OF_SURFACES_GL-1)");

    // Taken after the first creation as the yardstick for the rebuilds below.
    const int Textures = GLObjectCounts.Textures;
    startWindowed();  // same mode: nothing is made again
    EXPECT_EQ(GLObjectCounts.Textures, Textures);
    EXPECT_FALSE(Engine.testAndClearLost(1));
    // Makes the next setViewMode rebuild although the mode is unchanged; that call also takes the
    // flag back.
    DisplayChanged = true;
    startWindowed();
    EXPECT_FALSE(DisplayChanged);
    // The flags do not rise alike: straight after this rebuild type 0 reads false while type 2
    // reads true.
    EXPECT_FALSE(Engine.testAndClearLost(0));
    EXPECT_TRUE(Engine.testAndClearLost(2));
    // The last argument forces a rebuild without DisplayChanged. Type 2 was cleared just above, so
    // its next true can come from this rebuild alone.
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, true));
    // A set made outside a frame (a change of view mode) still reaches each consumer after the next frame's check.
    startWindowed();
    EXPECT_TRUE(Engine.testAndClearLost(1));
    EXPECT_TRUE(Engine.testAndClearLost(2));
    // The surfaces have been created three times by now. A count equal to that after the first
    // creation shows that each rebuild released the textures before it.
    EXPECT_EQ(GLObjectCounts.Textures, Textures);
    EXPECT_EQ(GLObjectCounts.Contexts, 2);
    EXPECT_EQ(GLObjectCounts.PixelBuffers, 1);
}

TEST_F(OpenGLEngine, WindowedModeTakesTheDesktopAndAFullScreenRequestWithoutListedModesStaysWindowed) {
    TDisplayMode Desktop;
    ASSERT_TRUE(EnumDisplaySettings(Window, -1, &Desktop));
    const TDisplayMode Odd{800, 600, 8, 0};  // never read in a window
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, &Odd, false));
    EXPECT_EQ(Engine.DisplayMode, Desktop);

    TDisplayMode* Modes = nullptr;
    const int Count = Engine.getDisplayModes(&Modes);
    // The caller owns the array that getDisplayModes hands out, and the array form of unique_ptr
    // frees it with delete[] even if an assertion leaves the test early.
    std::unique_ptr<TDisplayMode[]> Owned(Modes);
    // The list is already filtered: modes narrower than 600, lower than 500 or of another depth
    // than the desktop's must not appear.
    for (int Index = 0; Index < Count; ++Index) {
        EXPECT_GE(Modes[Index].Width, 600);
        EXPECT_GE(Modes[Index].Height, 500);
        EXPECT_EQ(Modes[Index].BitsPerPixel, Desktop.BitsPerPixel);
    }
    // Whether modes are listed depends on the display the test runs on. With none, the request
    // still succeeds, so a caller has to read ViewMode to learn which mode it got.
    if (Count == 0) {
        const TDisplayMode Wanted{1024, 768, Desktop.BitsPerPixel, 0};
        ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &Wanted, false));
        EXPECT_EQ(Engine.ViewMode, WINDOWED_MODE);
    }

    // setVideoMode takes no window argument, so the member is set by hand before it is called
    // directly.
    Engine.hWindow = Window;
    EXPECT_FAILS_WITH(Engine.setVideoMode(3, nullptr), "VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE");
    EXPECT_FAILS_WITH(Engine.setVideoMode(FULLSCREEN_MODE, nullptr), "VMode==WINDOWED_MODE || GMode!=NULL");
}

TEST_F(OpenGLEngine, UploadsCarryTransparencyAsAlphaAndRecolourByMask) {
    startWindowed();
    const int Page = SPRITE_SURFACE + 3;  // a new page: key (1, 1, 1)
    // The two pixels differ by 1 in red, which shows that the key must match exactly. The matching
    // pixel loses its colour as well as its alpha and is stored as four zeros.
    const std::uint8_t Rgb[] = {1, 1, 1, 2, 1, 1};
    Engine.writePixels(Page, 0, 0, 2, 1, Rgb, false);
    EXPECT_EQ(Engine.readTexel(Page, 0, 0), TTexel({0, 0, 0, 0}));
    EXPECT_EQ(Engine.readTexel(Page, 1, 0), TTexel({2, 1, 1, 255}));
    // With four bytes a pixel the given alpha is stored as it is and the key is not applied: (1,
    // 1, 1) stays opaque here.
    const std::uint8_t Rgba[] = {1, 1, 1, 255, 9, 8, 7, 100};
    Engine.writePixels(Page, 4, 5, 2, 1, Rgba, true);
    EXPECT_EQ(Engine.readTexel(Page, 4, 5), TTexel({1, 1, 1, 255}));
    EXPECT_EQ(Engine.readTexel(Page, 5, 5), TTexel({9, 8, 7, 100}));

    // Replaces the page's key for the uploads that follow; transparency is settled at upload time,
    // so the key has to be set first.
    Engine.setColorKeyRGB(Page, 255, 0, 255);
    const std::uint8_t Data[] = {200, 100, 50, 200, 100, 50, 255, 0, 255, 10, 20, 30};
    // Read in threes: (255, 255, 0) selects Colors[0] for the first pixel and (0, 0, 255) selects
    // Colors[3] for the last, while (255, 255, 1) selects nothing, although it is one step away
    // from the first.
    const std::uint8_t Mask[] = {255, 255, 0, 255, 255, 1, 255, 255, 1, 0, 0, 255};
    const TColor Colors[4] = {{255, 0, 0}, WHITE, WHITE, {0, 0, 0}};
    Engine.writeColorizedPixels(Page, 10, 0, 4, 1, Data, Mask, Colors);
    // The pixel's own shade survives in the strength of the new colour: (200, 100, 50) under full
    // red becomes 123, not 255.
    EXPECT_EQ(Engine.readTexel(Page, 10, 0), TTexel({123, 0, 0, 255}));
    EXPECT_EQ(Engine.readTexel(Page, 11, 0), TTexel({200, 100, 50, 255}));  // no mask colour
    EXPECT_EQ(Engine.readTexel(Page, 12, 0), TTexel({0, 0, 0, 0}));         // not recoloured: the key rule
    EXPECT_EQ(Engine.readTexel(Page, 13, 0), TTexel({0, 0, 0, 255}));       // recoloured black stays opaque

    // Without a mask every pixel but those of colour 1 takes colour 0.
    const TColor FontColors[4] = {{0, 0, 255}, MAGENTA, BLACK, BLACK};
    // A white pixel and a magenta one. Magenta is FontColors[1], so it is not recoloured, and as
    // it is also the page's key it ends up transparent.
    const std::uint8_t Glyph[] = {255, 255, 255, 255, 0, 255};
    Engine.writeColorizedPixels(Page, 20, 0, 2, 1, Glyph, nullptr, FontColors);
    // White under full blue gives 254 and not 255, which agrees with 255 * 255 / 256 rounded down.
    EXPECT_EQ(Engine.readTexel(Page, 20, 0), TTexel({0, 0, 254, 255}));
    EXPECT_EQ(Engine.readTexel(Page, 21, 0), TTexel({0, 0, 0, 0}));
}

// Callers do not check upload blocks against the surface, so the engine must write nothing past it.
TEST_F(OpenGLEngine, UploadsOutsideTheirSurfaceOrTheSurfaceSetFailTheirChecksAndWriteNothing) {
    startWindowed();
    const std::vector<std::uint8_t> Image(20 * 20 * 3, 200);
    const std::uint8_t Black[3] = {0, 0, 0};
    // A black marker on the last pixel of the 106 x 106 surface. The blocks past the edge would
    // cover it with a lighter colour if anything were written.
    Engine.writePixels(AUTOMAP_SURFACE, 105, 105, 1, 1, Black, false);
    const TColor Colors[4] = {WHITE, BLACK, BLACK, BLACK};
    // The uploads are stored as functions so that each one runs inside the check that expects it
    // to fail, not while the table is built.
    struct {
        const char* Name;
        std::function<void()> Upload;
        const char* Reason;
    } Cases[] = {
        {"beyond the right edge", [&] { Engine.writePixels(AUTOMAP_SURFACE, 96, 90, 20, 20, Image.data(), false); },
         "x+Width<=Rect[Surface].right"},
        {"beyond the bottom",
         [&] { Engine.writeColorizedPixels(AUTOMAP_SURFACE, 90, 96, 20, 20, Image.data(), nullptr, Colors); },
         "x+Width<=Rect[Surface].right"},
        {"negative position", [&] { Engine.writePixels(AUTOMAP_SURFACE, -1, 0, 20, 20, Image.data(), false); },
         "x>=0 && y>=0 && Width>0 && Height>0"},
        {"empty block", [&] { Engine.writePixels(AUTOMAP_SURFACE, 0, 0, 0, 20, Image.data(), false); },
         "x>=0 && y>=0 && Width>0 && Height>0"},
        {"surface 22", [&] { Engine.writePixels(22, 0, 0, 20, 20, Image.data(), false); },
         "In(Surface,0,NUMBER_OF_SURFACES_GL-1)"},
        {"surface -1", [&] { Engine.writeColorizedPixels(-1, 0, 0, 2, 2, Image.data(), nullptr, Colors); },
         "In(Surface,0,NUMBER_OF_SURFACES_GL-1)"},
        {"the screen", [&] { Engine.writeColorizedPixels(SCREEN_SURFACE, -5, 0, 2, 2, Image.data(), nullptr, Colors); },
         "ToSurface!=SCREEN_SURFACE"},
        {"drawing on surface 22", [&] { Engine.fillRectangle(22, 0, 0, 5, 5, 1, 2, 3, 255); },
         "In(Surface,0,NUMBER_OF_SURFACES_GL-1)"},
    };
    // The texture behind this surface is 128 x 128, so OpenGL itself would accept a block ending
    // at 96 + 20 = 116; the engine's own check against 106 has to stop it. In the screen's case x
    // is -5 as well, yet the surface is the reason given, so that check comes first.
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_FAILS_WITH(Case.Upload(), Case.Reason);
    }
    EXPECT_EQ(Engine.readTexel(AUTOMAP_SURFACE, 105, 105), TTexel({0, 0, 0, 255}));
}

TEST_F(OpenGLEngine, FillsLinesPointsAndFramesLandOnTheSoftwareEnginesPixels) {
    startWindowed();
    fill(SCREEN_SURFACE, BLACK);
    // Alpha 128 is not blended: the colour arrives unchanged over black. The square covers 10 to
    // 14 in both directions, so 15 is already outside.
    Engine.fillRectangle(SCREEN_SURFACE, 10, 10, 5, 5, 200, 100, 50, 128);
    EXPECT_EQ(at(SCREEN_SURFACE, 14, 14), TColor(200, 100, 50));
    EXPECT_EQ(at(SCREEN_SURFACE, 15, 14), BLACK);

    // Rectangles are position and size, so the clip reaches from x 25 to 124 and from y 0 to 26.
    // Of the square at 20 to 29 that leaves x 25 to 29 and y 20 to 26.
    Engine.fillRectangleClipped(SCREEN_SURFACE, 20, 20, 10, 10, 255, 0, 0, {25, 0, 100, 27}, 255);
    EXPECT_EQ(at(SCREEN_SURFACE, 24, 21), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 25, 26), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 25, 27), BLACK);

    Engine.drawHorizontalLine(SCREEN_SURFACE, 40, 40, 3, 0, 0, 255);
    Engine.drawVerticalLine(SCREEN_SURFACE, 50, 40, 3, 0, 0, 255);
    Engine.drawPoint(SCREEN_SURFACE, 60, 40, 255, 255, 255);
    // One read of 24 x 6 pixels from (39, 39) replaces a read per pixel. At takes screen
    // coordinates: (42, 40) is entry 1 * 24 + 3 = 27. It holds for x 39 to 62 and y 39 to 44 and
    // checks no bounds.
    const std::vector<TColor> Row = Engine.readPixels(SCREEN_SURFACE, {39, 39, 24, 6});
    const auto At = [&](int X, int Y) { return Row[(Y - 39) * 24 + (X - 39)]; };
    EXPECT_EQ(At(39, 40), BLACK);
    EXPECT_EQ(At(40, 40), BLUE);
    EXPECT_EQ(At(42, 40), BLUE);
    EXPECT_EQ(At(43, 40), BLACK);
    EXPECT_EQ(At(41, 41), BLACK);
    EXPECT_EQ(At(50, 39), BLACK);
    EXPECT_EQ(At(50, 42), BLUE);
    EXPECT_EQ(At(50, 43), BLACK);
    EXPECT_EQ(At(60, 40), WHITE);
    EXPECT_EQ(At(61, 40), BLACK);
    EXPECT_EQ(At(60, 41), BLACK);

    // Two bars of 5 need 10 pixels and the frame is 9 wide.
    Engine.drawFrame(SCREEN_SURFACE, 100, 100, 9, 40, 5, 255, 255, 255);  // too narrow for bars: filled
    EXPECT_EQ(at(SCREEN_SURFACE, 104, 120), WHITE);
    // With bars of 2 the inside begins at (302, 102), which must keep the background.
    Engine.drawFrame(SCREEN_SURFACE, 300, 100, 20, 20, 2, 255, 255, 255);
    for (TColor Pixel : {at(SCREEN_SURFACE, 300, 100), at(SCREEN_SURFACE, 319, 100), at(SCREEN_SURFACE, 300, 119),
                         at(SCREEN_SURFACE, 319, 119), at(SCREEN_SURFACE, 301, 110)})
        EXPECT_EQ(Pixel, WHITE);
    EXPECT_EQ(at(SCREEN_SURFACE, 302, 102), BLACK);
    // The clip starts at x 410, so the left bar at 400 and 401 is cut away whole and the right bar
    // at 418 and 419 remains.
    Engine.drawFrameClipped(SCREEN_SURFACE, 400, 100, 20, 20, 2, 255, 255, 255, {410, 0, 100, 200});
    EXPECT_EQ(at(SCREEN_SURFACE, 400, 100), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 419, 110), WHITE);
}

TEST_F(OpenGLEngine, OffscreenTargetsKeepTheirContentAcrossSwitchesAndCountEachSwitchOnce) {
    startWindowed();
    // Ends the frame first, so that the count below starts from here.
    Engine.presentFrame();
    fill(TEMP_SURFACE, RED);
    Engine.fillRectangle(TEMP_SURFACE, 0, 0, 4, 4, 0, 0, 255, 0);  // alpha 0: transparent for copies
    EXPECT_EQ(Engine.CurrentTargetSurface, TEMP_SURFACE);
    EXPECT_EQ(at(TEMP_SURFACE, 10, 10), RED);  // read from the pixel buffer while it is the target
    fill(CACHE_SURFACE, BLUE);
    fill(SCREEN_SURFACE, WHITE);
    fill(SCREEN_SURFACE, WHITE);
    // One switch each to the temp surface, the cache surface and the screen. The second white fill
    // finds its target already set and adds none, nor does reading a pixel.
    EXPECT_EQ(TargetSwitchCount, 3);
    EXPECT_EQ(at(TEMP_SURFACE, 10, 10), RED);
    // The fill stored its blue together with alpha 0; being transparent does not erase the colour
    // here, unlike a keyed upload.
    EXPECT_EQ(Engine.readTexel(TEMP_SURFACE, 1, 1), TTexel({0, 0, 255, 0}));
    EXPECT_EQ(at(CACHE_SURFACE, 511, 383), BLUE);

    // The source's first 4 x 4 texels have alpha 0. Screen pixel (101, 101) maps to source (1, 1)
    // and stays white, while (105, 105) maps to (5, 5) and turns red.
    Engine.copyRectangle(SCREEN_SURFACE, 100, 100, TEMP_SURFACE, {0, 0, 8, 8});
    EXPECT_EQ(at(SCREEN_SURFACE, 101, 101), WHITE);
    EXPECT_EQ(at(SCREEN_SURFACE, 105, 105), RED);

    // Only clearing a target copies nothing back into its texture.
    Engine.clear(TEMP_SURFACE, 0, 255, 0, 255);
    // Leaving a target is when its content would be saved to its texture. The green was in the
    // pixel buffer alone, so the red saved earlier is what can still be read.
    Engine.setTargetSurface(SCREEN_SURFACE);
    EXPECT_EQ(at(TEMP_SURFACE, 10, 10), RED);
}

// A restored target is painted as an exact copy; texels of alpha 0 must not take up the previous target's pixels.
TEST_F(OpenGLEngine, RestoringATargetKeepsItsTransparentTexelsTransparent) {
    startWindowed();
    const std::vector<std::uint8_t> Keyed(8 * 8 * 3, 1);  // all the key colour
    Engine.writePixels(CACHE_SURFACE, 0, 0, 8, 8, Keyed.data(), false);
    // Leaves red in the pixel buffer that the offscreen targets share. Were the cache surface
    // restored with its transparent texels skipped, this red would show through at (3, 3).
    fill(TEMP_SURFACE, RED);
    // This fill makes the cache surface the target, which restores it, and also changes it, so
    // that the switch below saves it back to the texture.
    Engine.fillRectangle(CACHE_SURFACE, 20, 20, 2, 2, 0, 255, 0, 255);
    Engine.setTargetSurface(SCREEN_SURFACE);
    EXPECT_EQ(Engine.readTexel(CACHE_SURFACE, 3, 3), TTexel({0, 0, 0, 0}));
    EXPECT_EQ(Engine.readTexel(CACHE_SURFACE, 20, 20), TTexel({0, 255, 0, 255}));
}

TEST_F(OpenGLEngine, CopiesAreClippedAndLeaveOutTransparentTexels) {
    startWindowed();
    fill(SCREEN_SURFACE, BLACK);
    std::vector<std::uint8_t> Sprite;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X) {
            // A 16 x 16 square in the middle, from 8 to 23, surrounded by the page's key colour
            // (1, 1, 1).
            const bool Inside = X >= 8 && X < 24 && Y >= 8 && Y < 24;
            Sprite.insert(Sprite.end(), {std::uint8_t(Inside ? 255 : 1), std::uint8_t(Inside ? 0 : 1), 1});
        }
    Engine.writePixels(SPRITE_SURFACE, 0, 0, 32, 32, Sprite.data(), false);

    // The sprite's background is (1, 1, 1) and not the magenta passed here, yet it is left out:
    // the alpha stored at upload decides.
    Engine.copyRectangleTransparent(SCREEN_SURFACE, 100, 100, SPRITE_SURFACE, {0, 0, 32, 32}, MAGENTA);
    EXPECT_EQ(at(SCREEN_SURFACE, 100, 100), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 108, 108), TColor(255, 0, 1));
    Engine.copyRectangleTransparentClipped(SCREEN_SURFACE, 300, 300, SPRITE_SURFACE, {0, 0, 32, 32}, MAGENTA,
                                           {302, 300, 7, 32});
    // The clip is 7 wide from 302, so 308 is the last column drawn.
    EXPECT_EQ(at(SCREEN_SURFACE, 308, 310), TColor(255, 0, 1));
    EXPECT_EQ(at(SCREEN_SURFACE, 309, 310), BLACK);
    // A negative position cuts the source by as much: screen (0, 0) shows sprite (8, 8), the
    // square's first pixel, and (16, 16) falls on (24, 24), just past it.
    Engine.copyRectangle(SCREEN_SURFACE, -8, -8, SPRITE_SURFACE, {0, 0, 32, 32});
    EXPECT_EQ(at(SCREEN_SURFACE, 0, 0), TColor(255, 0, 1));
    EXPECT_EQ(at(SCREEN_SURFACE, 16, 16), BLACK);

    const int Before = DrawOperationCount;
    // The clip starts at x 100 and the copy ends at 31. With nothing left over, no draw operation
    // may be counted.
    Engine.copyRectangleClipped(SCREEN_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 32, 32}, {100, 0, 4, 4});
    EXPECT_EQ(DrawOperationCount, Before);
    EXPECT_FAILS_WITH(Engine.copyRectangle(SCREEN_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 0, 32}), "FromRect.width");
    EXPECT_FAILS_WITH(Engine.copyRectangleClipped(TEMP_SURFACE, 0, 0, SCREEN_SURFACE, {0, 0, 4, 4}, UNLIMITED_CLIP),
                      "FromSurface != SCREEN_SURFACE");
}

// Copies are drawn together later; whatever comes between two of them must still land in the order it was asked.
TEST_F(OpenGLEngine, CopiesDrawnTogetherKeepTheirOrderAgainstFillsUploadsFiltersAndTargets) {
    startWindowed();
    fill(SCREEN_SURFACE, BLACK);
    // The temporary image is gone at the end of this statement, so an upload has to take its bytes
    // before it returns.
    Engine.writePixels(SPRITE_SURFACE, 0, 0, 8, 8, SolidImage(8, 8, RED).data(), false);
    Engine.writePixels(SPRITE_SURFACE + 1, 0, 0, 8, 8, SolidImage(8, 8, GREEN).data(), false);
    Engine.setTargetSurface(SCREEN_SURFACE);
    const auto Copy = [this](int X, int Page) { Engine.copyRectangle(SCREEN_SURFACE, X, 0, Page, {0, 0, 8, 8}); };

    Copy(0, SPRITE_SURFACE);  // from page 0, page 1 over it, page 0 again over both
    Copy(4, SPRITE_SURFACE + 1);
    Copy(6, SPRITE_SURFACE);
    Engine.fillRectangle(SCREEN_SURFACE, 20, 0, 8, 8, 0, 0, 255, 255);
    Copy(20, SPRITE_SURFACE);  // a copy over a fill, then a fill over the copy
    Engine.fillRectangle(SCREEN_SURFACE, 24, 0, 4, 8, 255, 255, 255, 255);
    Copy(40, SPRITE_SURFACE);  // a copy asked before its source changes shows the old picture
    Engine.writePixels(SPRITE_SURFACE, 0, 0, 8, 8, SolidImage(8, 8, BLUE).data(), false);
    Copy(50, SPRITE_SURFACE);
    Engine.copyRectangle(TEMP_SURFACE, 0, 0, SPRITE_SURFACE, {0, 0, 8, 8});  // a copy into another target
    Engine.copyRectangle(SCREEN_SURFACE, 60, 0, TEMP_SURFACE, {0, 0, 8, 8});
    Engine.setAntialiasing(true);  // a filter asked between copies holds for the later ones only
    Engine.stretchRectangle(SCREEN_SURFACE, {70, 0, 16, 16}, SPRITE_SURFACE + 1, {0, 0, 8, 8});

    // The overlapping copies cover x 0 to 7, 4 to 11 and 6 to 13, so 5 is green and 7 is red
    // again. The stretched copy covers 70 to 85; its last column must be plain green even with
    // filtering on.
    const struct {
        int X;
        TColor Expected;
    } Pixels[] = {{1, RED}, {5, GREEN}, {7, RED}, {13, RED}, {21, RED}, {25, WHITE}, {41, RED}, {51, BLUE},
                  {61, BLUE}, {71, GREEN}, {85, GREEN}};
    for (const auto& Pixel : Pixels) EXPECT_EQ(at(SCREEN_SURFACE, Pixel.X, 2), Pixel.Expected) << "x " << Pixel.X;
    EXPECT_EQ(Engine.readTexel(TEMP_SURFACE, 3, 3), TTexel({0, 0, 255, 255}));
}

TEST_F(OpenGLEngine, TransparentStretchesGoThroughTheWorkSurfacesAndLightMultiplies) {
    startWindowed();
    fill(SCREEN_SURFACE, BLACK);
    std::vector<std::uint8_t> Sprite;
    // Builds a 4 x 4 sprite whose upper left 2 x 2 pixels are red and whose other pixels are (1,
    // 0, 0), the key set below.
    for (int Pixel = 0; Pixel < 16; ++Pixel)
        Sprite.insert(Sprite.end(), {std::uint8_t(Pixel % 4 < 2 && Pixel < 8 ? 255 : 1), 0, 0});
    Engine.setColorKeyRGB(SPRITE_SURFACE, 1, 0, 0);
    Engine.writePixels(SPRITE_SURFACE, 0, 0, 4, 4, Sprite.data(), false);

    Engine.stretchRectangleTransparent(SCREEN_SURFACE, {20, 0, 4, 4}, SPRITE_SURFACE, {0, 0, 4, 4}, MAGENTA, WHITE);
    EXPECT_EQ(at(SCREEN_SURFACE, 21, 1), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 22, 2), BLACK);
    // Drawn at twice its size, the red part covers x 40 to 43 and y 0 to 3. The clip hides 40 and
    // 41, leaving two red columns.
    Engine.stretchRectangleTransparentClipped(SCREEN_SURFACE, {40, 0, 8, 8}, SPRITE_SURFACE, {0, 0, 4, 4}, MAGENTA,
                                              WHITE, {42, 0, 100, 100});
    EXPECT_EQ(at(SCREEN_SURFACE, 41, 1), BLACK);
    EXPECT_EQ(at(SCREEN_SURFACE, 42, 1), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 43, 3), RED);
    EXPECT_EQ(at(SCREEN_SURFACE, 44, 4), BLACK);  // the background around the picture stays transparent
    // The result is the number of pixels drawn, 8 * 8.
    EXPECT_EQ(Engine.stretchRectangle(SCREEN_SURFACE, {60, 0, 8, 8}, SPRITE_SURFACE, {0, 0, 4, 4}), 64);
    EXPECT_EQ(at(SCREEN_SURFACE, 63, 3), RED);

    fill(TEMP_SURFACE, WHITE);
    const TRect Quads[2] = {{0, 0, 10, 10}, {20, 0, 10, 10}};
    // Four corners for each quad, in the order of the quads. Light multiplies what is there: white
    // leaves the surface as it was and black turns it black.
    const TColor Corners[8] = {WHITE, WHITE, WHITE, WHITE, BLACK, BLACK, BLACK, BLACK};
    Engine.drawLightQuads(TEMP_SURFACE, 2, Quads, Corners);
    EXPECT_EQ(at(TEMP_SURFACE, 5, 5), WHITE);
    EXPECT_EQ(at(TEMP_SURFACE, 25, 5), BLACK);
    // With a count of 0 the arrays are not needed and may be null.
    Engine.drawLightQuads(TEMP_SURFACE, 0, nullptr, nullptr);
    Engine.fillRectangle(TEMP_SURFACE, 40, 0, 2, 2, 100, 100, 100, 255);
    EXPECT_EQ(at(TEMP_SURFACE, 40, 0), TColor(100, 100, 100));  // blending is off again
}

TEST_F(OpenGLEngine, PresentPublishesTheFramesCounters) {
    startWindowed();
    // Closes the frame before, so that the counters published below belong to the three draws that
    // follow.
    Engine.presentFrame();
    fill(SCREEN_SURFACE, BLUE);
    Engine.fillRectangle(SCREEN_SURFACE, 0, 0, 10, 10, 255, 0, 0, 255);
    Engine.drawPoint(SCREEN_SURFACE, 20, 20, 0, 0, 0);
    Engine.presentFrame();
    EXPECT_EQ(LastFrameCounters.DrawOperations, 2);
    // Overdrawn pixels count each time: 307200 for the fill, 100 for the rectangle on top of it
    // and 1 for the point. These three calls amount to two draw operations.
    EXPECT_EQ(LastFrameCounters.DrawnPixels, 640 * 480 + 100 + 1);
    EXPECT_EQ(LastFrameCounters.ScreenWidth, 640);
    EXPECT_EQ(LastFrameCounters.ScreenHeight, 480);
    EXPECT_EQ(LastFrameCounters.ColorDepth, Engine.DisplayMode.BitsPerPixel);
    EXPECT_EQ(DrawOperationCount, 0);
}

// A driver drawing on threads of its own must not queue frame after frame (each keeps memory of its own).
TEST_F(OpenGLEngine, PresentReturnsOnceTheDriverHasDrawnTheFrame) {
    startWindowed();
    // The entry points are looked up after startWindowed because the lookup needs a current OpenGL
    // context.
    const auto FenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
    const auto GetSynciv = reinterpret_cast<PFNGLGETSYNCIVPROC>(SDL_GL_GetProcAddress("glGetSynciv"));
    const auto DeleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
    ASSERT_TRUE(FenceSync != nullptr && GetSynciv != nullptr && DeleteSync != nullptr);
    for (int Frame = 0; Frame < 3; ++Frame) {
        SCOPED_TRACE(Frame);
        // Enough for the driver's threads to be still at it when the frame is handed over.
        for (int Layer = 0; Layer < 20; ++Layer) {
            fill(SCREEN_SURFACE, Layer % 2 == 0 ? BLUE : RED);
            Engine.copyRectangle(SCREEN_SURFACE, Layer, Layer, SPRITE_SURFACE, {0, 0, 500, 400});
        }
        // The fence is signalled once the commands issued before it are complete.
        GLsync Drawn = FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        Engine.presentFrame();
        GLint Status = GL_UNSIGNALED;
        // glGetSynciv reports the state without waiting. A signalled fence therefore means that
        // presentFrame did the waiting, and the starting value of unsignalled keeps a query that
        // writes nothing from passing.
        GetSynciv(Drawn, GL_SYNC_STATUS, 1, nullptr, &Status);
        DeleteSync(Drawn);
        EXPECT_EQ(Status, GL_SIGNALED);
    }
}

// The heap's settings for the rasteriser's scenes belong to this engine's window: the memory of a frame freed at the
// top of the heap stays for the next, and a piece as large as a texture's pixels goes back to the system when freed.
// When the engine goes, as at a switch to another, they end.
TEST_F(OpenGLEngine, TheHeapsSettingsForScenesHoldWhileTheEngineHasItsWindow) {
    if (HEAP_OF_THE_SANITIZER) GTEST_SKIP() << "the sanitizer's allocator keeps no heap of this kind";
    // 16 MB in pieces as large as the rasteriser's scene blocks, freed in the order taken: whether the heap kept them.
    const auto FrameKept = [] {
        constexpr int BLOCK = 64 << 10, BLOCKS = 256;
        std::vector<std::unique_ptr<char[]>> Blocks;
        for (int Number = 0; Number < BLOCKS; ++Number) {
            Blocks.push_back(std::make_unique<char[]>(BLOCK));
            Blocks.back()[BLOCK - 1] = 1;
        }
        // arena counts the bytes the heap has taken from the system, without pieces mapped on
        // their own. If freeing the 16 MB gave them back it would drop by about that much; one
        // block of 64 KB is allowed as slack.
        const std::size_t Grown = mallinfo2().arena;
        Blocks.clear();
        return mallinfo2().arena + BLOCK >= Grown;
    };
    // The piece is larger than all the heap holds free, its top and the pieces freed inside it, either of which would
    // otherwise serve it whatever the threshold: how much is free depends on what this process freed before (another
    // test's large pictures) and on where the system let the heap grow.
    const auto LargeMappedApart = [] {
        const std::size_t LARGE = (2 << 20) + mallinfo2().fordblks;
        // hblkhd counts the bytes in pieces mapped on their own, so it grows by at least the
        // piece's size when malloc maps it. The volatile pointer keeps the compiler from dropping
        // the malloc and free as a pair without effect.
        const std::size_t Before = mallinfo2().hblkhd;
        char* volatile Piece = static_cast<char*>(std::malloc(LARGE));
        const bool Apart = mallinfo2().hblkhd >= Before + LARGE;
        std::free(Piece);
        return Apart;
    };
    // The steps build on one another and must run in this order. After the engine has ended, just
    // the flag is checked, since how the heap then behaves is no longer the engine's affair.
    const struct {
        const char* Step;
        std::function<void()> Take;
        bool Held;
    } Steps[] = {{"started", [&] { startWindowed(); }, true},
                 {"ended", [&] { Engine.ExitSurfaces(); }, false},
                 {"started again",
                  [&] {
                      Engine.InitSurfaces();
                      startWindowed();
                  },
                  true}};
    for (const auto& Step : Steps) {
        SCOPED_TRACE(Step.Step);
        Step.Take();
        EXPECT_EQ(HeapKeptForScenes(), Step.Held);
        if (Step.Held) {
            EXPECT_TRUE(FrameKept());
            EXPECT_TRUE(LargeMappedApart());
        }
    }
}

TEST_F(OpenGLEngine, ASurfaceWithoutTextureMemoryIsFatal) {
    struct {
        int Surface;
        int FromCreate;
    } Cases[] = {{STRETCH_SURFACE, 16}, {CACHE_SURFACE, 17}, {AUTOMAP_SURFACE, 18}, {SPRITE_SURFACE + 4, 19}};
    startWindowed();
    // Each surface fails with a code of its own. The surfaces are released first so that
    // createSurfaces starts from nothing, and -1 matches no surface, which ends the forced failure
    // before the next round.
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Surface);
        Engine.releaseSurfaces();
        Engine.TextureFailureForTests = Case.Surface;
        EXPECT_EQ(FatalCode([&] { Engine.createSurfaces(); }), Case.FromCreate);
        Engine.TextureFailureForTests = -1;
    }
    // Through the frame check every such failure arrives as 13, unwrapped.
    Engine.TextureFailureForTests = CACHE_SURFACE;
    // The forced rebuild is needed here: with the same mode and no force, setViewMode would create
    // nothing and could not fail.
    EXPECT_EQ(FatalCode([&] { Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, true); }), 13);
}

TEST(OpenGLEngineStart, SettlesAnUndecidedNoStretchingAsOffAndTakesTheFrameRateLimit) {
    // This test has no fixture, window or view mode: InitSurfaces alone settles these settings.
    // The global preferences are put back to their defaults at the end.
    Preferences.NoStretching = NO_STRETCHING_UNDECIDED;
    Preferences.ConfineFramerate = 30;
    CSurfaceGL Engine;
    Engine.InitSurfaces();
    EXPECT_EQ(Preferences.NoStretching, NO_STRETCHING_OFF);
    EXPECT_EQ(Engine.FrameRateLimit, 30);
    Preferences = TPreferences();
}

TEST(OpenGLProbe, FindsThePixelBufferAndLeavesNothingBehind) {
    TWindowHandle Window = OpenMainWindow("test", 320, 240, false);
    // The texts are global. Emptied first, a text found after the probe must have been written by
    // it.
    for (auto& Text : OpenGLAdapterTexts) Text.clear();
    EXPECT_FALSE(HasAcceleratedPixelFormat(Window)) << "the main window is made without OpenGL";
    ASSERT_TRUE(MakeWindowOpenGL(Window));
    EXPECT_TRUE(HasAcceleratedPixelFormat(Window));
    EXPECT_TRUE(TestOpenGLSupport(Window));
    EXPECT_THAT(OpenGLAdapterTexts[1], ::testing::Not(::testing::IsEmpty()));
    // The probe makes a context and a pixel buffer of its own and must release both, also when it
    // answers no, as the second run shows.
    EXPECT_EQ(GLObjectCounts.Contexts, 0);
    EXPECT_EQ(GLObjectCounts.PixelBuffers, 0);
    EXPECT_EQ(GetSystemExtensions(), nullptr);

    // Stands for a driver without framebuffer objects: the engine cannot do without them, so the
    // answer has to be no. The switch is global and is taken back at once.
    GLWithoutFramebufferObjectsForTests = true;
    EXPECT_FALSE(TestOpenGLSupport(Window));
    GLWithoutFramebufferObjectsForTests = false;
    EXPECT_EQ(GLObjectCounts.Contexts, 0);
    CloseMainWindow();
    for (auto& Text : OpenGLAdapterTexts) Text.clear();
}

// Needs a display that lists modes (Xvfb lists its screen); the offscreen driver lists none.
TEST_F(OpenGLEngine, AFullScreenModeMatchesAListedModeWhateverItsRefreshRateAndANewModeRebuilds) {
    startWindowed();
    TDisplayMode* Listed = nullptr;
    const int Count = Engine.getDisplayModes(&Listed);
    std::unique_ptr<TDisplayMode[]> Modes(Listed);
    if (Count == 0) GTEST_SKIP() << "no display modes listed";
    const TDisplayMode Last = Modes[Count - 1];
    // A refresh rate of 0 leaves the choice open. The engine then holds the listed mode with its
    // real rate, which is why DisplayMode is compared with Last and not with Wanted.
    const TDisplayMode Wanted{Last.Width, Last.Height, Last.BitsPerPixel, 0};
    ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &Wanted, false));
    EXPECT_EQ(Engine.ViewMode, FULLSCREEN_MODE);
    EXPECT_EQ(Engine.DisplayMode, Last);
    EXPECT_TRUE(Engine.testAndClearLost(1));
    // Asking again with rate 0 must be recognised as the mode already running, although the rate
    // differs from the one in DisplayMode; otherwise each such call would rebuild the surfaces.
    ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &Wanted, false));
    EXPECT_FALSE(Engine.testAndClearLost(1));
    // A change from one full screen mode to another needs a second listed mode.
    if (Count > 1) {
        ASSERT_TRUE(Engine.setViewMode(&Window, FULLSCREEN_MODE, &Modes[0], false));
        EXPECT_EQ(Engine.DisplayMode, Modes[0]);
        EXPECT_TRUE(Engine.testAndClearLost(1));
    }
    // Leaves full screen before TearDown closes the window.
    ASSERT_TRUE(Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    EXPECT_EQ(Engine.ViewMode, WINDOWED_MODE);
}
