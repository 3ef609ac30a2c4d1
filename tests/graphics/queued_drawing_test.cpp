// Engines that queue drawing must draw what reads a texture before the texture changes: random sequences of copies
// from sprite pages and between targets, uploads into the pages and the automap, fills and frames, on every engine,
// read back and compared with the software engine, which draws each operation at once.
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "platform/sleep.h"
#include "tests/support/support.h"

namespace {
constexpr int SEQUENCE_COUNT = 24;
constexpr int SEQUENCE_LENGTH = 14;
constexpr int DRAWN = 96;  // every operation stays in the top-left DRAWN x DRAWN pixels of each surface
constexpr int SEQUENCE_WINDOW_WIDTH = 320, SEQUENCE_WINDOW_HEIGHT = 240;
constexpr TColor PAGE_KEY{255, 0, 255};
const int PAGES_READ[] = {SPRITE_SURFACE, SPRITE_SURFACE + 1};
const int TARGETS_DRAWN[] = {CACHE_SURFACE, TEMP_SURFACE, SCREEN_SURFACE};
// The automap is both: its pictures are uploaded, drawn over and copied to the screen.
const int READ_BACK[] = {CACHE_SURFACE, TEMP_SURFACE, SCREEN_SURFACE, AUTOMAP_SURFACE};

// One sequence's operations, the same on every engine: it is drawn from its seed alone.
class TSequence {
public:
    explicit TSequence(unsigned Seed) : Random(Seed) {}

    // Draws the sequence on Engine; what it read back at each frame and at the end, and the operations as text.
    std::vector<TColor> drawOn(CSurface& Engine, std::string* Told) {
        std::ostringstream Text;
        std::vector<TColor> Seen;
        const auto ReadTargets = [&] {
            for (const int Target : READ_BACK) {
                const std::vector<TColor> Pixels = Engine.readPixels(Target, {0, 0, DRAWN, DRAWN});
                Seen.insert(Seen.end(), Pixels.begin(), Pixels.end());
            }
        };
        for (const int Page : PAGES_READ) {
            Engine.setColorKey(Page, PAGE_KEY);
            upload(Engine, Page, 0, 0, DRAWN, DRAWN);
        }
        upload(Engine, AUTOMAP_SURFACE, 0, 0, DRAWN, DRAWN);
        for (const int Target : TARGETS_DRAWN) Engine.fillRectangle(Target, {0, 0, DRAWN, DRAWN}, colour(), 255);
        for (int Operation = 0; Operation < SEQUENCE_LENGTH; ++Operation) {
            const int Kind = pick(10);
            if (Kind < 4) {  // a copy from a sprite page, keyed as sprites are drawn
                const int Page = PAGES_READ[pick(2)], Target = TARGETS_DRAWN[pick(3)];
                const TRect From = rect();
                const int X = pick(DRAWN - From.width), Y = pick(DRAWN - From.height);
                Text << "copy " << Page << " " << From.x << "," << From.y << " " << From.width << "x" << From.height
                     << " to " << Target << " " << X << "," << Y << "; ";
                Engine.copyRectangleTransparent(Target, X, Y, Page, From, PAGE_KEY);
            } else if (Kind < 7) {  // an upload into a page, often where a copy read it, or into the automap
                const int Page = pick(4) == 0 ? AUTOMAP_SURFACE : PAGES_READ[pick(2)];
                const TRect Into = rect();
                Text << "upload " << Page << " " << Into.x << "," << Into.y << " " << Into.width << "x" << Into.height
                     << "; ";
                upload(Engine, Page, Into.x, Into.y, Into.width, Into.height);
            } else if (Kind < 8) {  // a fill of a target
                const int Target = READ_BACK[pick(4)];
                const TRect Filled = rect();
                Text << "fill " << Target << "; ";
                Engine.fillRectangle(Target, Filled, colour(), 255);
            } else if (Kind < 9) {  // a copy between targets, as the map view goes from the cache to the screen
                const int From = READ_BACK[pick(2) == 0 ? 0 : 1 + 2 * pick(2)];
                const int Target = From == CACHE_SURFACE ? TEMP_SURFACE : SCREEN_SURFACE;
                const TRect Area = rect();
                const int X = pick(DRAWN - Area.width), Y = pick(DRAWN - Area.height);
                Text << "copy " << From << " to " << Target << "; ";
                Engine.copyRectangle(Target, X, Y, From, Area);
            } else {  // a frame: what the targets hold, then the screen shown and filled anew
                Text << "frame; ";
                ReadTargets();
                Engine.presentFrame();
                Engine.fillRectangle(SCREEN_SURFACE, {0, 0, DRAWN, DRAWN}, colour(), 255);
            }
        }
        ReadTargets();
        *Told = Text.str();
        return Seen;
    }

private:
    int pick(int Count) { return static_cast<int>(Random() % static_cast<unsigned>(Count)); }
    TColor colour() { return TColor(pick(8) * 32, pick(8) * 32, pick(8) * 32); }
    TRect rect() {
        const int Width = 4 + pick(40), Height = 4 + pick(40);
        return {pick(DRAWN - Width), pick(DRAWN - Height), Width, Height};
    }
    // Stripes of two colours, one of them at times the key, written plainly or recoloured.
    void upload(CSurface& Engine, int Surface, int X, int Y, int Width, int Height) {
        const bool Page = Surface != AUTOMAP_SURFACE;
        const TColor A = colour(), B = Page && pick(4) == 0 ? PAGE_KEY : colour();
        std::vector<std::uint8_t> Pixels;
        for (int Row = 0; Row < Height; ++Row)
            for (int Column = 0; Column < Width; ++Column) {
                const TColor& Colour = (Row / 3 + Column / 5) % 2 == 0 ? A : B;
                Pixels.insert(Pixels.end(), {std::uint8_t(Colour.R), std::uint8_t(Colour.G), std::uint8_t(Colour.B)});
            }
        if (!Page || pick(3) != 0) {
            Engine.writePixels(Surface, X, Y, Width, Height, Pixels.data(), false);
            return;
        }
        // Recoloured as outfits are: the stripes of A take a shade of the first colour, those of B stay.
        const TColor Colours[4] = {colour(), B, colour(), colour()};
        Engine.writeColorizedPixels(Surface, X, Y, Width, Height, Pixels.data(), nullptr, Colours);
    }

    std::mt19937 Random;
};

struct TRun {
    std::vector<std::vector<TColor>> Seen;
    std::vector<std::string> Told;
};

TRun DrawSequencesThrough(int Number, TWindowHandle Window) {
    curEngine = Number;
    CSurface* Engine = GetCurrentSurface();
    Engine->InitSurfaces();
    EXPECT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    Engine->setAntialiasing(false);
    TRun Run;
    for (int Seed = 1; Seed <= SEQUENCE_COUNT; ++Seed) {
        Run.Told.emplace_back();
        Run.Seen.push_back(TSequence(static_cast<unsigned>(Seed)).drawOn(*Engine, &Run.Told.back()));
    }
    Engine->presentFrame();
    Engine->ExitSurfaces();
    SurfaceExitInstance();
    return Run;
}
}  // namespace

TEST(QueuedDrawing, RandomSequencesOfCopiesUploadsFillsAndFramesDrawAlikeOnEveryEngine) {
    DDMachine = TDDMachine();
    D3D9Machine = TD3D9Machine();
    Preferences.Antialiasing = false;
    SetSleepForTests([](int) {});
    TWindowHandle Window = OpenMainWindow("test", SEQUENCE_WINDOW_WIDTH, SEQUENCE_WINDOW_HEIGHT, false);
    const TRun Software = DrawSequencesThrough(ENGINE_DIRECTX5, Window);
    const TRun DirectX9 = DrawSequencesThrough(ENGINE_DIRECTX9, Window);
    const TRun OpenGL = DrawSequencesThrough(ENGINE_OPENGL, Window);
    for (const auto& [Name, Run] : {std::pair{"DirectX9", &DirectX9}, std::pair{"OpenGL", &OpenGL}}) {
        SCOPED_TRACE(Name);
        int Differing = 0;
        for (int Sequence = 0; Sequence < SEQUENCE_COUNT; ++Sequence) {
            const std::vector<TColor>& Expected = Software.Seen[Sequence];
            const std::vector<TColor>& Seen = Run->Seen[Sequence];
            ASSERT_EQ(Seen.size(), Expected.size());
            for (std::size_t Pixel = 0; Pixel < Seen.size(); ++Pixel)
                if (std::abs(Seen[Pixel].R - Expected[Pixel].R) > 3 ||
                    std::abs(Seen[Pixel].G - Expected[Pixel].G) > 3 ||
                    std::abs(Seen[Pixel].B - Expected[Pixel].B) > 3) {
                    // The first few in full; the count tells how common it is.
                    if (++Differing <= 3)
                        ADD_FAILURE() << "sequence " << Sequence + 1 << " differs in read-back pixel " << Pixel
                                      << " (surface " << READ_BACK[Pixel / (DRAWN * DRAWN) % 4] << ", " << Pixel % DRAWN
                                      << "," << Pixel / DRAWN % DRAWN << ") " << int(Seen[Pixel].R) << ","
                                      << int(Seen[Pixel].G) << "," << int(Seen[Pixel].B) << " for "
                                      << int(Expected[Pixel].R) << "," << int(Expected[Pixel].G) << ","
                                      << int(Expected[Pixel].B) << ": " << Software.Told[Sequence];
                    break;
                }
        }
        EXPECT_EQ(Differing, 0) << "of " << SEQUENCE_COUNT << " sequences";
    }
    SetSleepForTests({});
    CloseMainWindow();
    curEngine = ENGINE_DIRECTX5;
    DDMachine = TDDMachine();
    D3D9Machine = TD3D9Machine();
}
