/*
 * Draws a frame into an image texture, layer by layer, then stretches that image over the window
 * and presents it. The constructor uploads the page twice, once opaque and once colour-keyed, and
 * draw() picks cells from both. If no renderer could be created, draw() returns at once and the
 * name reads "none".
 */
#include "bench/baselines/sdl_renderer_frame.h"

#include <SDL.h>

#include <vector>

namespace {
constexpr int CELL = 32;
}

struct TSDLRendererFrame::TState {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Page = nullptr;
    SDL_Texture* OpaquePage = nullptr;
    SDL_Texture* Image = nullptr;
    int PageSize = 0, ImageWidth = 0, ImageHeight = 0;
    SDL_RendererInfo Info{};
    // Kept between frames, so that clear() leaves the memory for the next frame's quads.
    std::vector<SDL_Vertex> Vertices;
    ~TState() {
        // Textures go before the renderer, because destroying a renderer frees its remaining
        // textures too.
        if (Image != nullptr) SDL_DestroyTexture(Image);
        if (Page != nullptr) SDL_DestroyTexture(Page);
        if (OpaquePage != nullptr) SDL_DestroyTexture(OpaquePage);
        if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
    }
};

TSDLRendererFrame::TSDLRendererFrame(SDL_Window* Window, int PageSize, const std::uint8_t* PageRGB,
                                     std::uint32_t KeyRGB, int ImageWidth, int ImageHeight, bool SmoothStretch)
    : State(std::make_unique<TState>()) {
    State->Window = Window;
    State->PageSize = PageSize;
    State->ImageWidth = ImageWidth;
    State->ImageHeight = ImageHeight;
    State->Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (State->Renderer == nullptr) return;
    SDL_GetRendererInfo(State->Renderer, &State->Info);
    SDL_Surface* RGB = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(PageRGB), PageSize, PageSize, 24,
                                                          3 * PageSize, SDL_PIXELFORMAT_RGB24);
    // Must come before the colour key is set: a texture made from a keyed surface has transparent
    // pixels.
    State->OpaquePage = SDL_CreateTextureFromSurface(State->Renderer, RGB);
    SDL_SetColorKey(RGB, SDL_TRUE, SDL_MapRGB(RGB->format, KeyRGB >> 16 & 0xFF, KeyRGB >> 8 & 0xFF, KeyRGB & 0xFF));
    State->Page = SDL_CreateTextureFromSurface(State->Renderer, RGB);
    SDL_FreeSurface(RGB);
    State->Image =
        SDL_CreateTexture(State->Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ImageWidth, ImageHeight);
    if (State->Image != nullptr && SmoothStretch) SDL_SetTextureScaleMode(State->Image, SDL_ScaleModeLinear);
}

TSDLRendererFrame::~TSDLRendererFrame() = default;

const char* TSDLRendererFrame::rendererName() const { return State->Renderer != nullptr ? State->Info.name : "none"; }

void TSDLRendererFrame::draw(int Copies, int Sprites, int Quads) {
    SDL_Renderer* Renderer = State->Renderer;
    if (Renderer == nullptr) return;
    // Only whole cells count: an image of 480 x 352 has 15 x 11 fields. Image and page must each
    // measure at least one cell both ways, or the remainders below divide by zero.
    const int Columns = State->ImageWidth / CELL, Rows = State->ImageHeight / CELL;
    const int PageCells = State->PageSize / CELL;
    SDL_SetRenderTarget(Renderer, State->Image);
    SDL_SetRenderDrawColor(Renderer, 255, 255, 0, 255);
    SDL_RenderClear(Renderer);
    // Numbers wrap round both page and image. With 8 cells a page row and 15 x 11 fields, number
    // 70 takes cell 6 at (192, 0) and lands on field 70 at (320, 128).
    const auto CopyCell = [&](SDL_Texture* From, int Number) {
        const int Cell = Number % (PageCells * PageCells);
        const SDL_Rect Source{Cell % PageCells * CELL, Cell / PageCells * CELL, CELL, CELL};
        const int Field = Number % (Columns * Rows);
        const SDL_Rect Target{Field % Columns * CELL, Field / Columns * CELL, CELL, CELL};
        SDL_RenderCopy(Renderer, From, &Source, &Target);
    };
    for (int Copy = 0; Copy < Copies; ++Copy) CopyCell(State->OpaquePage, Copy);
    for (int Sprite = 0; Sprite < Sprites; ++Sprite) CopyCell(State->Page, Sprite);
    // The light: two triangles a cell, their colours multiplying what lies below.
    std::vector<SDL_Vertex>& Vertices = State->Vertices;
    Vertices.clear();
    for (int Quad = 0; Quad < Quads; ++Quad) {
        const int Field = Quad % (Columns * Rows);
        const float X = float(Field % Columns * CELL), Y = float(Field / Columns * CELL);
        const auto Corner = [&](float CX, float CY, int Shade) {
            // The level stays within 96 to 255, so it fits a byte and never blackens a field. Quad
            // 5 with shade 2 gives 96 + 291 % 160 = 227.
            const Uint8 Level = static_cast<Uint8>(96 + (Quad * 37 + Shade * 53) % 160);
            return SDL_Vertex{{CX, CY}, {Level, Level, Level, 255}, {0, 0}};
        };
        const SDL_Vertex TopLeft = Corner(X, Y, 0), TopRight = Corner(X + CELL, Y, 1);
        const SDL_Vertex BottomLeft = Corner(X, Y + CELL, 2), BottomRight = Corner(X + CELL, Y + CELL, 3);
        // No index array is passed, so the two corners on the shared diagonal are listed twice,
        // six vertices a quad.
        Vertices.insert(Vertices.end(), {TopLeft, TopRight, BottomLeft, TopRight, BottomRight, BottomLeft});
    }
    // Geometry without a texture takes the renderer's draw blend mode, and MOD multiplies the
    // image by the vertex colours.
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_MOD);
    SDL_RenderGeometry(Renderer, nullptr, Vertices.data(), static_cast<int>(Vertices.size()), nullptr, 0);
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(Renderer, nullptr);
    int Width = 0, Height = 0;
    // Asked anew each frame, so the stretch follows a resized window.
    SDL_GetWindowSize(State->Window, &Width, &Height);
    const SDL_Rect Whole{0, 0, Width, Height};
    SDL_RenderCopy(Renderer, State->Image, nullptr, &Whole);
    Uint32 Pixel = 0;
    const SDL_Rect First{0, 0, 1, 1};
    // Reading back makes the frame wait for its drawing to finish. It comes before the present,
    // after which the back buffer's contents are undefined.
    SDL_RenderReadPixels(Renderer, &First, SDL_PIXELFORMAT_ARGB8888, &Pixel, 4);
    SDL_RenderPresent(Renderer);
}
