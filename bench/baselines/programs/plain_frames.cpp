// The plain way to draw the frames of the client in play with SDL_Renderer, in a process of its own with SDL's and
// the driver's own defaults: the yardstick of bench/frame_time.py. Each frame redraws a captured picture of the
// client in the demo world cell by cell, as a map is drawn: an opaque copy of each 32 x 32 cell (the ground), then a
// colour-keyed copy of each (what stands on the ground), then a light quad over each multiplied in with vertex
// colours, all into an image texture that is then copied to the window and shown. The light is white, so the window
// shows the captured picture.
//
// usage: plain_frames PICTURE.bmp SECONDS [LIMIT]
// The window takes the picture's size. With LIMIT, frames a second, each frame waits for its turn before it is drawn,
// the plain way: turns one interval apart, and a frame that missed its turn is drawn at once and starts the turns
// anew. After a second to settle it times every frame from the start of one to the start of the next for SECONDS and
// prints one line "frames" followed by the times in microseconds, then one line "presented" followed by the moments
// each frame's present returned, in microseconds of the steady clock.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
using TClock = std::chrono::steady_clock;
constexpr int CELL = 32;

int Fail(const char* What) {
    std::fprintf(stderr, "plain_frames: %s: %s\n", What, SDL_GetError());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: plain_frames PICTURE.bmp SECONDS [LIMIT]\n");
        return 64;
    }
    const auto Run = std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(std::atof(argv[2])));
    const int Limit = argc > 3 ? std::atoi(argv[3]) : 0;
    const auto Interval =
        std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(Limit > 0 ? 1.0 / Limit : 0.0));
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("cannot start the video system");
    SDL_Surface* Picture = SDL_LoadBMP(argv[1]);
    if (Picture == nullptr) return Fail("cannot read the picture");
    const int Width = Picture->w, Height = Picture->h;
    SDL_Window* Window = SDL_CreateWindow("plain frames", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width,
                                          Height, SDL_WINDOW_SHOWN);
    if (Window == nullptr) return Fail("cannot create the window");
    SDL_Renderer* Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (Renderer == nullptr) return Fail("cannot create the renderer");
    SDL_RendererInfo Info{};
    SDL_GetRendererInfo(Renderer, &Info);
    std::fprintf(stderr, "plain_frames: renderer %s\n", Info.name);
    SDL_Texture* Ground = SDL_CreateTextureFromSurface(Renderer, Picture);
    SDL_SetColorKey(Picture, SDL_TRUE, SDL_MapRGB(Picture->format, 0, 0, 0));
    SDL_Texture* Standing = SDL_CreateTextureFromSurface(Renderer, Picture);
    SDL_FreeSurface(Picture);
    SDL_Texture* Image =
        SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, Width, Height);
    if (Ground == nullptr || Standing == nullptr || Image == nullptr) return Fail("cannot create the textures");

    const int Columns = (Width + CELL - 1) / CELL, Rows = (Height + CELL - 1) / CELL;
    std::vector<SDL_Vertex> Light;
    for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column < Columns; ++Column) {
            const float X = float(Column * CELL), Y = float(Row * CELL);
            const auto Corner = [](float CX, float CY) { return SDL_Vertex{{CX, CY}, {255, 255, 255, 255}, {0, 0}}; };
            Light.insert(Light.end(), {Corner(X, Y), Corner(X + CELL, Y), Corner(X, Y + CELL), Corner(X + CELL, Y),
                                       Corner(X + CELL, Y + CELL), Corner(X, Y + CELL)});
        }

    std::vector<std::uint64_t> Frames;
    std::vector<std::int64_t> Presented;
    const TClock::time_point Begin = TClock::now(), Settled = Begin + std::chrono::seconds(1), End = Settled + Run;
    TClock::time_point Last{}, Turn = Begin;
    for (TClock::time_point Now = Begin; Now < End; Now = TClock::now()) {
        if (Limit > 0) {
            Turn += Interval;
            if (Turn > Now) {
                std::this_thread::sleep_until(Turn);
                Now = TClock::now();
            } else {
                Turn = Now;
            }
        }
        if (Now >= Settled && Last >= Settled)
            Frames.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Now - Last).count());
        Last = Now;
        for (SDL_Event Event; SDL_PollEvent(&Event);) {
        }
        SDL_SetRenderTarget(Renderer, Image);
        // Layer after layer, as a map is drawn: switching texture and blending between neighbouring copies would
        // cost Mesa's software rasteriser some twenty times as much.
        for (SDL_Texture* Layer : {Ground, Standing})
            for (int Row = 0; Row < Rows; ++Row)
                for (int Column = 0; Column < Columns; ++Column) {
                    const SDL_Rect Cell{Column * CELL, Row * CELL, CELL, CELL};
                    SDL_RenderCopy(Renderer, Layer, &Cell, &Cell);
                }
        SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_MOD);
        SDL_RenderGeometry(Renderer, nullptr, Light.data(), static_cast<int>(Light.size()), nullptr, 0);
        SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(Renderer, nullptr);
        SDL_RenderCopy(Renderer, Image, nullptr, nullptr);
        SDL_RenderPresent(Renderer);
        if (Now >= Settled)
            Presented.push_back(
                std::chrono::duration_cast<std::chrono::microseconds>(TClock::now().time_since_epoch()).count());
    }
    std::string Line = "frames";
    for (const std::uint64_t Frame : Frames) Line += " " + std::to_string(Frame);
    std::printf("%s\n", Line.c_str());
    Line = "presented";
    for (const std::int64_t Moment : Presented) Line += " " + std::to_string(Moment);
    std::printf("%s\n", Line.c_str());
    SDL_Quit();
    return 0;
}
