// Render targets that redraw only the tiles whose drawing changed must give the pixels of drawing everything: the
// same map view frames are drawn once each way and compared, frame by frame and surface by surface.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ios>
#include <memory>
#include <random>
#include <vector>

#include "graphics/dx9/surface_dx9.h"
#include "graphics/window.h"
#include "tests/graphics/colours.h"
#include "tests/support/support.h"

namespace {
constexpr int TILES_FRAMES = 60;
constexpr int TILES_STILL_FRAME = 30;  // draws exactly what the frame before drew
constexpr int TILES_PAGES = 4;         // the last one carries its own alpha instead of a key
constexpr int TILES_PAGE_AREA = 256;
constexpr TRect TILES_MAP{0, 0, 480, 352};
constexpr TRect TILES_WINDOW{0, 0, 640, 480};
constexpr TRect TILES_CACHE{0, 0, 512, 384};
// The light grid starts half a quad outside, as the map view's does, so its edge quads are cut.
constexpr int TILES_LIGHT_COLUMNS = 16, TILES_LIGHT_ROWS = 12;
constexpr int TILES_LIGHT_QUADS = TILES_LIGHT_COLUMNS * TILES_LIGHT_ROWS;
constexpr int TILES_LIGHT_CORNERS = (TILES_LIGHT_COLUMNS + 1) * (TILES_LIGHT_ROWS + 1);
// Where the picture goes on the screen: smaller and larger than itself are stretches, its own size a copy.
constexpr TRect TILES_MAP_PLACES[] = {{5, 5, 415, 305}, {7, 3, 480, 352}, {0, 0, 640, 480}};

struct TTilesCopy {
    int From = 0;
    TRect FromRect;
    int X = 0, Y = 0;
    bool Clipped = false;  // through copyRectangleTransparentClipped with Clip
    TRect Clip;
};

struct TTilesFill {
    TRect Area;
    TColor Color;
    int Alpha = 255;
};

// One frame in the order the map view draws it. The one-off events at the end happen in their frame only.
struct TTilesFrame {
    bool Antialiasing = false;
    TColor Ground, ScreenGround;
    int ScrollX = 0, ScrollY = 0;  // added to the cells' grid positions
    std::vector<TTilesCopy> Cells;
    std::vector<TTilesCopy> Sprites;
    int SpritesBeforeFills = 0;
    std::vector<TTilesFill> Fills;
    std::vector<TColor> Light;        // one colour per corner of the light grid
    int LightQuads = 0;               // the first of the grid's quads; all of them cover the work surface
    std::vector<TTilesCopy> Overlay;  // over the lit picture
    TRect MapOnScreen;
    bool ScreenGroundFill = true;
    std::vector<TTilesFill> ScreenFills;
    std::vector<TTilesCopy> ScreenSprites;
    bool FrameClipped = false;
    TRect FrameClip;

    int CacheRedrawAfter = -1;  // cells copied before a cache cell they drew from is redrawn; -1: none
    std::vector<TTilesFill> CacheRedrawFills;
    std::vector<TTilesCopy> CacheRedrawSprites;
    TTilesCopy CacheRedrawCopy;  // the redrawn cell, copied after
    bool Upload = false;         // new pixels over a sprite drawn before the fills, which the later sprites see
    int UploadPage = 0;
    TRect UploadArea;
    unsigned UploadSeed = 0;
    bool TransparentStretch = false;  // through the work surface as staging, after the picture was shown
    TTilesCopy StretchSprite;
    TRect StretchTo;
};

struct TTilesScript {
    std::vector<TTilesFill> CacheFills;
    std::vector<TTilesCopy> CacheSprites;
    std::vector<TTilesFrame> Frames;
};

// Sprite pixels, three bytes each or four with alpha, that differ from pixel to pixel, with stripes of the key
// colour (or of alpha 0 and 255 between blended ones), so that keyed and partly transparent edges fall anywhere.
std::vector<std::uint8_t> TilesSpritePixels(int Width, int Height, unsigned Seed, bool HasAlpha) {
    std::mt19937 Random(Seed);
    std::vector<std::uint8_t> Data;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            const int Stripe = static_cast<int>((X / 5 + Y / 3 + Seed) % 6);
            const unsigned Noise = Random();
            if (HasAlpha) {
                const int Alpha = Stripe == 0 ? 0 : Stripe == 1 ? 255 : static_cast<int>(Noise >> 24);
                Data.insert(Data.end(), {std::uint8_t(X * 7 + Noise), std::uint8_t(Y * 5), std::uint8_t(Noise >> 8),
                                         std::uint8_t(Alpha)});
            } else if (Stripe == 0) {
                Data.insert(Data.end(), {std::uint8_t(MAGENTA.R), std::uint8_t(MAGENTA.G), std::uint8_t(MAGENTA.B)});
            } else {
                Data.insert(Data.end(), {std::uint8_t(X * 3 + Seed), std::uint8_t(Noise), std::uint8_t(Y * 9)});
            }
        }
    return Data;
}

TTilesScript MakeTilesScript() {
    std::mt19937 Random(7321);
    const auto Pick = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
    const auto AnyColor = [&] { return TColor{Pick(0, 255), Pick(0, 255), Pick(0, 255)}; };
    const auto AnyCell = [&] { return TRect{Pick(0, 15) * 32, Pick(0, 11) * 32, 32, 32}; };
    // A cache cell onto the work surface's 32-pixel grid.
    const auto Cell = [&](TRect From) {
        TTilesCopy Copy;
        Copy.From = CACHE_SURFACE;
        Copy.FromRect = From;
        Copy.X = Pick(0, 14) * 32;
        Copy.Y = Pick(0, 10) * 32;
        return Copy;
    };
    // Anywhere over Area, at odd places too and partly off it; a third are clipped as well.
    const auto Sprite = [&](TRect Area) {
        TTilesCopy Copy;
        Copy.From = SPRITE_SURFACE + Pick(0, TILES_PAGES - 1);
        const int Width = Pick(5, 64), Height = Pick(5, 64);
        Copy.FromRect = {Pick(0, TILES_PAGE_AREA - Width), Pick(0, TILES_PAGE_AREA - Height), Width, Height};
        Copy.X = Area.x + Pick(1 - Width, Area.width - 1);
        Copy.Y = Area.y + Pick(1 - Height, Area.height - 1);
        Copy.Clipped = Pick(0, 2) == 0;
        Copy.Clip = {Area.x + Pick(0, Area.width / 2), Area.y + Pick(0, Area.height / 2), Pick(8, Area.width),
                     Pick(8, Area.height)};
        return Copy;
    };
    const auto Fill = [&](TRect Area, bool Translucent) {
        const int Width = Pick(1, 70), Height = Pick(1, 70);
        return TTilesFill{{Area.x + Pick(-10, Area.width - 5), Area.y + Pick(-10, Area.height - 5), Width, Height},
                          AnyColor(),
                          Translucent ? Pick(0, 254) : 255};
    };

    TTilesScript Script;
    for (int Y = 0; Y < TILES_CACHE.height; Y += 32)
        for (int X = 0; X < TILES_CACHE.width; X += 32) {
            const TRect Cell{X, Y, 32, 32};
            Script.CacheFills.push_back({Cell, AnyColor(), 255});
            Script.CacheSprites.push_back(Sprite(Cell));
            Script.CacheSprites.back().Clipped = true;
            Script.CacheSprites.back().Clip = Cell;
        }

    TTilesFrame Frame;
    Frame.Ground = AnyColor();
    Frame.ScreenGround = AnyColor();
    Frame.ScreenGroundFill = false;
    for (int Index = 0; Index < 40; ++Index) Frame.Cells.push_back(Cell(AnyCell()));
    for (int Index = 0; Index < 24; ++Index) Frame.Sprites.push_back(Sprite(TILES_MAP));
    Frame.SpritesBeforeFills = 12;
    Frame.Fills = {Fill(TILES_MAP, false), Fill(TILES_MAP, false), Fill(TILES_MAP, true)};
    for (int Index = 0; Index < TILES_LIGHT_CORNERS; ++Index)
        Frame.Light.push_back({Pick(60, 255), Pick(60, 255), Pick(60, 255)});
    Frame.LightQuads = TILES_LIGHT_QUADS;
    Frame.Overlay = {Sprite(TILES_MAP), Sprite(TILES_MAP)};
    Frame.MapOnScreen = TILES_MAP_PLACES[0];
    Frame.ScreenFills = {Fill(TILES_WINDOW, false)};
    Frame.ScreenSprites = {Sprite(TILES_WINDOW), Sprite(TILES_WINDOW)};
    // Translucent pixels drawn again over themselves, beside the picture and without a ground under them: each frame
    // darkens them further, so a frame that repeats the one before still changes them.
    TTilesCopy Translucent;
    Translucent.From = SPRITE_SURFACE + TILES_PAGES - 1;
    Translucent.FromRect = {0, 0, 40, 30};
    Translucent.X = 590;
    Translucent.Y = 440;
    Frame.ScreenSprites.push_back(Translucent);
    Frame.FrameClip = {100, 80, 200, 150};

    for (int Number = 0; Number < TILES_FRAMES; ++Number) {
        // Each frame starts as the one before, without its one-off events.
        Frame.CacheRedrawAfter = -1;
        Frame.Upload = Frame.TransparentStretch = false;
        const bool Still = Number == TILES_STILL_FRAME || Number + 1 == TILES_STILL_FRAME;
        const int Changes = Number == 0 || Number == TILES_STILL_FRAME ? 0 : Pick(1, 3);
        for (int Change = 0; Change < Changes; ++Change) {
            const auto Any = [&](auto& List) -> auto& { return List[Pick(0, static_cast<int>(List.size()) - 1)]; };
            switch (Pick(0, 12)) {
                case 0: {
                    TTilesCopy& Moved = Any(Frame.Sprites);
                    Moved.X += Pick(-3, 3);
                    Moved.Y += Pick(-3, 3);
                    break;
                }
                case 1:
                    Any(Frame.Sprites) = Sprite(TILES_MAP);
                    break;
                case 2:
                    Any(Frame.Cells).FromRect = AnyCell();
                    break;
                case 3:
                    if (Pick(0, 1) == 0)
                        Frame.Sprites.push_back(Sprite(TILES_MAP));
                    else if (static_cast<int>(Frame.Sprites.size()) > Frame.SpritesBeforeFills + 1)
                        Frame.Sprites.pop_back();
                    break;
                case 4:
                    Any(Frame.Fills) = Fill(TILES_MAP, Pick(0, 2) == 0);
                    break;
                case 5:
                    for (int Corner = Pick(1, 3); Corner > 0; --Corner)
                        Any(Frame.Light) = {Pick(60, 255), Pick(60, 255), Pick(60, 255)};
                    break;
                case 6: {
                    const int Coverage = Pick(0, 3);
                    Frame.LightQuads = Coverage == 0   ? 0
                                       : Coverage == 1 ? TILES_LIGHT_QUADS - Pick(1, 80)
                                                       : TILES_LIGHT_QUADS;
                    break;
                }
                case 7:
                    Frame.Antialiasing = !Frame.Antialiasing;
                    break;
                case 8:
                    Frame.MapOnScreen = TILES_MAP_PLACES[Pick(0, 2)];
                    break;
                case 9:
                    Frame.FrameClipped = !Frame.FrameClipped;
                    Frame.FrameClip = {Pick(0, 400), Pick(0, 300), Pick(20, 240), Pick(20, 180)};
                    break;
                case 10:
                    if (Pick(0, 1) == 0)
                        Frame.ScreenGroundFill = !Frame.ScreenGroundFill;
                    else
                        Any(Frame.ScreenSprites) = Sprite(TILES_WINDOW);
                    break;
                case 11:
                    if (Pick(0, 1) == 0) {
                        Frame.ScrollX = Pick(-16, 16);
                        Frame.ScrollY = Pick(-16, 16);
                    } else {
                        Frame.Ground = AnyColor();
                    }
                    break;
                default:
                    Any(Frame.Overlay) = Sprite(TILES_MAP);
                    break;
            }
        }
        // The events on a fixed schedule, so that each happens several times whatever the seed; none in the still
        // frame or the one before it, whose sprite pages and cache must stay the same.
        if (!Still && Number % 6 == 1) {
            Frame.CacheRedrawAfter = Pick(1, static_cast<int>(Frame.Cells.size()) - 1);
            const TRect Redrawn = Frame.Cells[Pick(0, Frame.CacheRedrawAfter - 1)].FromRect;
            Frame.CacheRedrawFills = {{Redrawn, AnyColor(), 255}};
            Frame.CacheRedrawSprites = {Sprite(Redrawn), Sprite(Redrawn)};
            for (TTilesCopy& Drawn : Frame.CacheRedrawSprites) {
                Drawn.Clipped = true;
                Drawn.Clip = Redrawn;
            }
            Frame.CacheRedrawCopy = Cell(Redrawn);
        }
        if (!Still && Number % 5 == 3) {
            const TTilesCopy& Drawn = Frame.Sprites[Pick(0, Frame.SpritesBeforeFills - 1)];
            Frame.Upload = true;
            Frame.UploadPage = Drawn.From;
            Frame.UploadArea = Drawn.FromRect;
            Frame.UploadSeed = static_cast<unsigned>(Random());
        }
        if (!Still && Number % 9 == 4) {
            Frame.TransparentStretch = true;
            Frame.StretchSprite = Sprite(TILES_WINDOW);
            const TRect& From = Frame.StretchSprite.FromRect;
            Frame.StretchTo = {Pick(0, 500), Pick(0, 380), From.width * 2 + Pick(0, 9), From.height * 3 / 2 + 1};
        }
        Script.Frames.push_back(Frame);
    }
    return Script;
}

// What a frame leaves, read after it was presented: the window as shown, the back buffer's window area, the work
// surface and the cache.
constexpr struct {
    const char* Name;
    int Surface;  // -1: the window
    TRect Area;
} TILES_READS[] = {{"the shown window", -1, TILES_WINDOW},
                   {"SCREEN_SURFACE", SCREEN_SURFACE, TILES_WINDOW},
                   {"TEMP_SURFACE", TEMP_SURFACE, TILES_MAP},
                   {"CACHE_SURFACE", CACHE_SURFACE, TILES_CACHE}};
constexpr int TILES_READ_COUNT = std::size(TILES_READS);
constexpr int TILES_TEMP_READ = 2, TILES_CACHE_READ = 3;
using TTilesPixels = std::array<std::vector<std::uint32_t>, TILES_READ_COUNT>;

// The pixels that differ from the frame before, so the reference of all frames stays small.
struct TTilesChange {
    std::uint32_t Index;
    std::uint32_t Value;
};
using TTilesFrameChanges = std::array<std::vector<TTilesChange>, TILES_READ_COUNT>;

// Rows that are alike are passed over whole: most of a frame is.
std::vector<TTilesChange> TilesChanges(const std::vector<std::uint32_t>& Before, const std::vector<std::uint32_t>& Now,
                                       int Width) {
    std::vector<TTilesChange> Changes;
    const std::uint32_t* Old = Before.data();
    const std::uint32_t* New = Now.data();
    for (std::size_t Row = 0; Row < Now.size(); Row += Width) {
        if (std::memcmp(Old + Row, New + Row, Width * sizeof(std::uint32_t)) == 0) continue;
        for (std::size_t Pixel = Row; Pixel < Row + Width; ++Pixel)
            if (New[Pixel] != Old[Pixel]) Changes.push_back({static_cast<std::uint32_t>(Pixel), New[Pixel]});
    }
    return Changes;
}
}  // namespace

class ChangedTiles : public ::testing::Test {
protected:
    void TearDown() override {
        stop();
        DDMachine = TDDMachine();
        D3D9Machine = TD3D9Machine();
        LoadDirect3D9();
    }
    // A fresh engine, windowed on a hidden 640 x 480 window, with every frame presented at once.
    void start(bool ChangedTilesOnly) {
        DDMachine = TDDMachine();
        D3D9Machine = TD3D9Machine();
        D3D9Machine.ChangedTilesOnly = ChangedTilesOnly;
        LoadDirect3D9();
        Window = OpenMainWindow("test", TILES_WINDOW.width, TILES_WINDOW.height, false);
        Engine = std::make_unique<CSurfaceDX9>();
        Engine->InitSurfaces();
        ASSERT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false));
        Engine->setFrameRateLimit(NO_FRAME_RATE_LIMIT);
    }
    void stop() {
        if (Engine == nullptr) return;
        Engine->ExitSurfaces();
        Engine.reset();
        CloseMainWindow();
    }

    void copy(int ToSurface, const TTilesCopy& Copy, int ShiftX = 0, int ShiftY = 0) {
        if (Copy.Clipped)
            Engine->copyRectangleTransparentClipped(ToSurface, Copy.X + ShiftX, Copy.Y + ShiftY, Copy.From,
                                                    Copy.FromRect, MAGENTA, Copy.Clip);
        else
            Engine->copyRectangle(ToSurface, Copy.X + ShiftX, Copy.Y + ShiftY, Copy.From, Copy.FromRect);
    }
    void fill(int Surface, const TTilesFill& Fill) {
        Engine->fillRectangle(Surface, Fill.Area, Fill.Color, Fill.Alpha);
    }
    void upload(int Page, TRect Area, unsigned Seed) {
        const bool HasAlpha = Page == SPRITE_SURFACE + TILES_PAGES - 1;
        Engine->writePixels(Page, Area.x, Area.y, Area.width, Area.height,
                            TilesSpritePixels(Area.width, Area.height, Seed, HasAlpha).data(), HasAlpha);
    }

    // The sprite pages and the cache, as the map view finds them when it starts.
    void prepare(const TTilesScript& Script) {
        for (int Page = SPRITE_SURFACE; Page < SPRITE_SURFACE + TILES_PAGES; ++Page) {
            Engine->setColorKey(Page, MAGENTA);
            upload(Page, {0, 0, TILES_PAGE_AREA, TILES_PAGE_AREA}, static_cast<unsigned>(Page));
        }
        for (const TTilesFill& Fill : Script.CacheFills) fill(CACHE_SURFACE, Fill);
        for (const TTilesCopy& Sprite : Script.CacheSprites) copy(CACHE_SURFACE, Sprite);
        Engine->clear(SCREEN_SURFACE, BLACK, 255);
    }

    void draw(const TTilesFrame& Frame) {
        Engine->setAntialiasing(Frame.Antialiasing);
        Engine->clear(TEMP_SURFACE, Frame.Ground, 255);
        for (int Index = 0; Index < static_cast<int>(Frame.Cells.size()); ++Index) {
            if (Index == Frame.CacheRedrawAfter) {
                for (const TTilesFill& Fill : Frame.CacheRedrawFills) fill(CACHE_SURFACE, Fill);
                for (const TTilesCopy& Sprite : Frame.CacheRedrawSprites) copy(CACHE_SURFACE, Sprite);
                copy(TEMP_SURFACE, Frame.CacheRedrawCopy);
            }
            copy(TEMP_SURFACE, Frame.Cells[Index], Frame.ScrollX, Frame.ScrollY);
        }
        for (int Index = 0; Index < Frame.SpritesBeforeFills; ++Index) copy(TEMP_SURFACE, Frame.Sprites[Index]);
        // A fill sends the sprites before it to the device, so the upload comes after they were drawn.
        for (const TTilesFill& Fill : Frame.Fills) fill(TEMP_SURFACE, Fill);
        if (Frame.Upload) upload(Frame.UploadPage, Frame.UploadArea, Frame.UploadSeed);
        for (std::size_t Index = Frame.SpritesBeforeFills; Index < Frame.Sprites.size(); ++Index)
            copy(TEMP_SURFACE, Frame.Sprites[Index]);

        std::vector<TRect> Quads;
        std::vector<TColor> Corners;
        for (int Row = 0; Row < TILES_LIGHT_ROWS; ++Row)
            for (int Column = 0; Column < TILES_LIGHT_COLUMNS; ++Column) {
                Quads.push_back({Column * 32 - 16, Row * 32 - 16, 32, 32});
                const int TopLeft = Row * (TILES_LIGHT_COLUMNS + 1) + Column;
                const int BottomLeft = TopLeft + TILES_LIGHT_COLUMNS + 1;
                Corners.insert(Corners.end(), {Frame.Light[TopLeft], Frame.Light[TopLeft + 1], Frame.Light[BottomLeft],
                                               Frame.Light[BottomLeft + 1]});
            }
        if (Frame.LightQuads > 0) Engine->drawLightQuads(TEMP_SURFACE, Frame.LightQuads, Quads.data(), Corners.data());
        for (const TTilesCopy& Sprite : Frame.Overlay) copy(TEMP_SURFACE, Sprite);

        if (Frame.FrameClipped) Engine->setFrameClip(&Frame.FrameClip);
        if (Frame.ScreenGroundFill) Engine->fillRectangle(SCREEN_SURFACE, TILES_WINDOW, Frame.ScreenGround, 255);
        if (Frame.MapOnScreen.width == TILES_MAP.width && Frame.MapOnScreen.height == TILES_MAP.height)
            Engine->copyRectangle(SCREEN_SURFACE, Frame.MapOnScreen.x, Frame.MapOnScreen.y, TEMP_SURFACE, TILES_MAP);
        else
            Engine->stretchRectangle(SCREEN_SURFACE, Frame.MapOnScreen, TEMP_SURFACE, TILES_MAP);
        for (const TTilesFill& Fill : Frame.ScreenFills) fill(SCREEN_SURFACE, Fill);
        for (const TTilesCopy& Sprite : Frame.ScreenSprites) copy(SCREEN_SURFACE, Sprite);
        if (Frame.TransparentStretch)
            Engine->stretchRectangleTransparentClipped(SCREEN_SURFACE, Frame.StretchTo, Frame.StretchSprite.From,
                                                       Frame.StretchSprite.FromRect, MAGENTA, Frame.ScreenGround,
                                                       TILES_WINDOW);
        if (Frame.FrameClipped) Engine->setFrameClip(nullptr);
        Engine->presentFrame();
    }

    // The window through the renderer, as presented: drawing still waiting when the frame was presented would show
    // there alone. The surfaces through the device's read-back, as readValues does, with the alpha that readPixels
    // drops: a transparent pixel of the work surface shows only once it is copied somewhere.
    TTilesPixels read() {
        TTilesPixels Read;
        for (int Index = 0; Index < TILES_READ_COUNT; ++Index) {
            const int Surface = TILES_READS[Index].Surface;
            const TRect& Area = TILES_READS[Index].Area;
            Read[Index].assign(static_cast<std::size_t>(Area.width) * Area.height, 0);
            if (Surface < 0) {
                SDL_Renderer* Renderer = SDL_GetRenderer(Window);
                SDL_Texture* Target = SDL_GetRenderTarget(Renderer);
                SDL_SetRenderTarget(Renderer, nullptr);
                const SDL_Rect Whole{Area.x, Area.y, Area.width, Area.height};
                EXPECT_EQ(SDL_RenderReadPixels(Renderer, &Whole, SDL_PIXELFORMAT_ARGB8888, Read[Index].data(),
                                               Area.width * 4),
                          0);
                SDL_SetRenderTarget(Renderer, Target);
            } else {
                CD3DTexture9* Texture = Surface == SCREEN_SURFACE ? nullptr : Engine->Surface9[Surface].get();
                EXPECT_EQ(Engine->Device->readTexture(Texture, Edges(Area), Read[Index].data()), D3D_OK);
            }
        }
        return Read;
    }

    TWindowHandle Window = nullptr;
    std::unique_ptr<CSurfaceDX9> Engine;
};

TEST_F(ChangedTiles, RedrawingOnlyChangedTilesGivesThePixelsOfDrawingEverything) {
    const TTilesScript Script = MakeTilesScript();

    // Drawing everything: each frame's pixels, kept as what changed since the frame before.
    std::vector<TTilesFrameChanges> Reference;
    TTilesPixels Last;
    int PicturesChanged = 0;
    start(false);
    prepare(Script);
    for (const TTilesFrame& Frame : Script.Frames) {
        draw(Frame);
        TTilesPixels Read = read();
        TTilesFrameChanges& Changes = Reference.emplace_back();
        for (int Index = 0; Index < TILES_READ_COUNT; ++Index) {
            Last[Index].resize(Read[Index].size());
            Changes[Index] = TilesChanges(Last[Index], Read[Index], TILES_READS[Index].Area.width);
        }
        PicturesChanged += !Changes[TILES_TEMP_READ].empty();
        Last = std::move(Read);
    }
    stop();
    // Frames that changed nothing would prove little.
    EXPECT_GT(PicturesChanged, TILES_FRAMES * 3 / 4);
    EXPECT_TRUE(Reference[TILES_STILL_FRAME][TILES_TEMP_READ].empty() &&
                Reference[TILES_STILL_FRAME][TILES_CACHE_READ].empty())
        << "the same drawing gives the same picture";

    start(true);
    prepare(Script);
    TTilesPixels Expected;
    for (int Number = 0; Number < TILES_FRAMES; ++Number) {
        draw(Script.Frames[Number]);
        const TTilesPixels Read = read();
        bool Same = true;
        for (int Index = 0; Index < TILES_READ_COUNT; ++Index) {
            Expected[Index].resize(Read[Index].size());
            for (const TTilesChange& Change : Reference[Number][Index]) Expected[Index][Change.Index] = Change.Value;
            if (Read[Index] == Expected[Index]) continue;
            Same = false;
            const int Width = TILES_READS[Index].Area.width;
            std::size_t First = 0;
            while (Read[Index][First] == Expected[Index][First]) ++First;
            int Differing = 0;
            for (std::size_t Pixel = First; Pixel < Read[Index].size(); ++Pixel)
                Differing += Read[Index][Pixel] != Expected[Index][Pixel];
            ADD_FAILURE() << "frame " << Number << ", " << TILES_READS[Index].Name << ": first difference at ("
                          << First % Width << ", " << First / Width << "): 0x" << std::hex << Read[Index][First]
                          << " instead of 0x" << Expected[Index][First] << std::dec << "; " << Differing
                          << " pixels differ";
        }
        // The frames after the first difference would only repeat it.
        if (!Same) return;
    }
}
