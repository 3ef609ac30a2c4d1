// The plain way to draw a lit, scaled map frame with SDL_Renderer, the yardstick of the software engine's whole map
// frame: opaque copies (the fields' ready pictures) and colour-keyed sprites from page textures into an image texture,
// light quads multiplied over it with vertex colours in one geometry call, the image stretched to the window, one
// pixel read back, shown.
#pragma once
#include <cstdint>
#include <memory>

struct SDL_Window;

class TSDLRendererFrame {
public:
    // A page of PageSize x PageSize pixels, RGB bytes row by row, KeyRGB its transparent colour; the image is
    // ImageWidth x ImageHeight, drawn in cells of 32 x 32. SmoothStretch: the image is scaled to the window with
    // linear filtering, as an engine that filters its stretch does.
    TSDLRendererFrame(SDL_Window* Window, int PageSize, const std::uint8_t* PageRGB, std::uint32_t KeyRGB,
                      int ImageWidth, int ImageHeight, bool SmoothStretch = false);
    ~TSDLRendererFrame();
    // Copies opaque and Sprites colour-keyed 32 x 32 copies spread over the image's cells, Quads light quads of one
    // cell each, then the stretch.
    void draw(int Copies, int Sprites, int Quads);
    // The name of the renderer SDL chose.
    const char* rendererName() const;

private:
    struct TState;
    std::unique_ptr<TState> State;
};
