#include "graphics/dx9/direct3d9.h"

#include <SDL.h>

#include <algorithm>

#include "graphics/dx9/gl_copies.h"
#include "graphics/window.h"
#include "platform/display_window.h"

TD3DCounters D3DCounters;
TD3D9Machine D3D9Machine;

namespace {
// Pixel centres lie on whole numbers for the engine and half-way between them for the renderer.
constexpr float PIXEL_CENTRE_SHIFT = 0.5f;
constexpr SDL_PixelFormatEnum TEXTURE_FORMAT = SDL_PIXELFORMAT_ARGB8888;
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000;

// A quad that ends at a texture's edge has coordinates up to half a texel beyond it, which the renderer refuses,
// though no pixel centre samples there. Such a corner moves along its own axis to where the coordinate reaches the
// edge: the mapping of every pixel stays and the covered pixels stay the same, as the move is at most half a pixel.
// A triangle whose coordinate changes across that axis too is only held at the edge.
void KeepInsideTexture(float* Positions, float* Coordinates) {
    const float D1X = Positions[2] - Positions[0], D1Y = Positions[3] - Positions[1];
    const float D2X = Positions[4] - Positions[0], D2Y = Positions[5] - Positions[1];
    const float Determinant = D1X * D2Y - D2X * D1Y;
    float Along[2] = {}, Across[2] = {};
    for (int Axis = 0; Axis < 2 && Determinant != 0; ++Axis) {
        const float Change1 = Coordinates[2 + Axis] - Coordinates[Axis];
        const float Change2 = Coordinates[4 + Axis] - Coordinates[Axis];
        const float PerX = (Change1 * D2Y - Change2 * D1Y) / Determinant;
        const float PerY = (D1X * Change2 - D2X * Change1) / Determinant;
        Along[Axis] = Axis == 0 ? PerX : PerY;
        Across[Axis] = Axis == 0 ? PerY : PerX;
    }
    for (int Corner = 0; Corner < 3; ++Corner)
        for (int Axis = 0; Axis < 2; ++Axis) {
            float& Coordinate = Coordinates[2 * Corner + Axis];
            const float Inside = std::clamp(Coordinate, 0.0f, 1.0f);
            if (Inside == Coordinate) continue;
            if (Along[Axis] != 0 && Across[Axis] == 0)
                Positions[2 * Corner + Axis] += (Inside - Coordinate) / Along[Axis];
            Coordinate = Inside;
        }
}

// An area's size as the area of that size at the origin.
TEdgeRect SizeOf(const TEdgeRect& Area) { return {0, 0, Area.right - Area.left, Area.bottom - Area.top}; }

SDL_Rect ToSDL(const TEdgeRect& Area) { return {Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top}; }

// Whether a window event leaves the window's pixels as they were: any other may have spoilt them.
bool KeepsWindowPixels(Uint8 WindowEvent) {
    switch (WindowEvent) {
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_LEAVE:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_CLOSE:
        case SDL_WINDOWEVENT_TAKE_FOCUS:
        case SDL_WINDOWEVENT_HIT_TEST:
            return true;
        default:
            return false;
    }
}

// A device never outlives its window, but SDL sends its losses to everyone: each device marks itself.
int WatchForLoss(void* Device, SDL_Event* Event) {
    if (Event->type == SDL_RENDER_TARGETS_RESET || Event->type == SDL_RENDER_DEVICE_RESET)
        static_cast<CD3DDevice9*>(Device)->markLost();
    if (Event->type == SDL_WINDOWEVENT && !KeepsWindowPixels(Event->window.event))
        static_cast<CD3DDevice9*>(Device)->markWindowStale();
    return 0;
}

// The display mode of the window's screen with the size and refresh rate asked for; refresh 0 takes any.
bool FindDisplayMode(SDL_Window* Window, const TD3DPresentParameters& Parameters, SDL_DisplayMode* Found) {
    const int Display = std::max(0, SDL_GetWindowDisplayIndex(Window));
    for (int Index = 0; Index < SDL_GetNumDisplayModes(Display); ++Index) {
        SDL_DisplayMode Mode{};
        if (SDL_GetDisplayMode(Display, Index, &Mode) != 0) continue;
        if ((Mode.w == 0 || Mode.h == 0) && SDL_GetDesktopDisplayMode(Display, &Mode) != 0) continue;
        if (Mode.w != Parameters.BackBufferWidth || Mode.h != Parameters.BackBufferHeight) continue;
        if (Parameters.RefreshRate != 0 && Mode.refresh_rate != Parameters.RefreshRate) continue;
        *Found = Mode;
        return true;
    }
    return false;
}

std::unique_ptr<CDirect3D9> CreateDirect3D9(int SDKVersion) {
    if (SDKVersion != D3D_SDK_VERSION || SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    return std::make_unique<CDirect3D9>();
}
}  // namespace

void TSDLTextureDeleter::operator()(SDL_Texture* Texture) const { SDL_DestroyTexture(Texture); }

TDirect3DCreate9 GetDirect3DCreate9() { return D3D9Machine.Library ? CreateDirect3D9 : nullptr; }

CD3DTexture9::CD3DTexture9(CD3DDevice9* Owner, int Width, int Height, bool RenderTarget, TSDLTexture Texture)
    : Owner(Owner), Width(Width), Height(Height), RenderTarget(RenderTarget), Texture(std::move(Texture)) {
    if (!RenderTarget) Copy.assign(static_cast<std::size_t>(Width) * Height, 0);
}

CD3DTexture9::~CD3DTexture9() {
    if (Owner == nullptr) return;
    // Recorded drawing may read or fill this texture.
    Owner->flushRecorded();
    if (Owner->Target == this) Owner->bindTarget(nullptr);
    if (Owner->Texture == this) Owner->Texture = nullptr;
    std::erase(Owner->Textures, this);
}

TD3DResult CD3DTexture9::lockRect(const TEdgeRect& Area, std::uint32_t** Pixels, int* Pitch) {
    if (RenderTarget || Locked || !InsideSurface(Area, Width, Height)) return D3DERR_INVALIDCALL;
    // Recorded drawing reads the pixels as they are now.
    if (Owner != nullptr && Tiles.readUnder(Area)) Owner->flushReadersOf(this);
    Locked = true;
    LockedArea = Area;
    *Pixels = Copy.data() + static_cast<std::size_t>(Area.top) * Width + Area.left;
    *Pitch = Width * 4;
    return D3D_OK;
}

TD3DResult CD3DTexture9::unlockRect() {
    if (!Locked) return D3DERR_INVALIDCALL;
    Locked = false;
    if (Texture == nullptr) return D3D_OK;
    const SDL_Rect Area = ToSDL(LockedArea);
    const std::uint32_t* First = Copy.data() + static_cast<std::size_t>(LockedArea.top) * Width + LockedArea.left;
    Tiles.hashPixels(LockedArea, Copy.data());
    return SDL_UpdateTexture(Texture.get(), &Area, First, Width * 4) == 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

TD3DResult CDirect3D9::getDeviceCaps(TD3DCaps* Caps) const {
    Caps->VertexProcessingCaps = 1;
    return D3D_OK;
}

TD3DResult CDirect3D9::createDevice(TWindowHandle FocusWindow, unsigned, const TD3DPresentParameters& Parameters,
                                    std::unique_ptr<CD3DDevice9>* Device) {
    Device->reset();
    SDL_Window* Window = Parameters.DeviceWindow != nullptr ? Parameters.DeviceWindow : FocusWindow;
    if (Window == nullptr || Parameters.BackBufferWidth <= 0 || Parameters.BackBufferHeight <= 0)
        return D3DERR_INVALIDCALL;
    if (D3D9Machine.LostWhileCreating) return D3DERR_DEVICELOST;
    auto Made = std::unique_ptr<CD3DDevice9>(new CD3DDevice9());
    Made->Parameters = Parameters;
    Made->Parameters.DeviceWindow = Window;
    if (!Parameters.Windowed) {
        SDL_DisplayMode Mode{};
        if (!FindDisplayMode(Window, Parameters, &Mode) || SDL_SetWindowDisplayMode(Window, &Mode) != 0 ||
            SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN) != 0)
            return D3DERR_NOTAVAILABLE;
        Made->Fullscreen = true;
    }
    // The renderer would remake a plain window as an OpenGL one by itself, but then SDL unloads the OpenGL library
    // with the window, and Mesa's EGL leaves memory behind each time: made here, the library stays loaded.
    if (!MakeWindowOpenGL(Window)) return D3DERR_NOTAVAILABLE;
    Made->Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (Made->Renderer == nullptr) return D3DERR_NOTAVAILABLE;
    Made->BackBuffer.reset(SDL_CreateTexture(Made->Renderer, TEXTURE_FORMAT, SDL_TEXTUREACCESS_TARGET,
                                             Parameters.BackBufferWidth, Parameters.BackBufferHeight));
    if (Made->BackBuffer == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    SDL_SetTextureBlendMode(Made->BackBuffer.get(), SDL_BLENDMODE_NONE);
    if (D3D9Machine.GLCopies) Made->Copies = CGLCopies::open(Made->Renderer, Made->BackBuffer.get());
    if (Made->Copies != nullptr) Made->BackBufferName = Made->Copies->nameOf(Made->BackBuffer.get());
    Made->BlendMode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                 SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_SRC_ALPHA,
                                                 SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    SDL_AddEventWatch(WatchForLoss, Made.get());
    Made->BackBufferTiles.resize(Parameters.BackBufferWidth, Parameters.BackBufferHeight);
    Made->bindTarget(nullptr);
    Made->colorFill(nullptr, OPAQUE_BLACK);
    *Device = std::move(Made);
    return D3D_OK;
}

CD3DDevice9::CD3DDevice9() = default;

CD3DDevice9::~CD3DDevice9() {
    if (Renderer == nullptr) return;
    SDL_DelEventWatch(WatchForLoss, this);
    Copies.reset();
    // The renderer frees its textures with it, so a texture still held must not free its own again.
    for (CD3DTexture9* Left : Textures) {
        Left->Texture.reset();
        Left->Owner = nullptr;
    }
    BackBuffer.reset();
    SDL_DestroyRenderer(Renderer);
    if (Fullscreen) SDL_SetWindowFullscreen(Parameters.DeviceWindow, 0);
}

TD3DResult CD3DDevice9::reset(const TD3DPresentParameters&) {
    Lost = false;
    WindowStale = true;
    return D3D_OK;
}

TD3DResult CD3DDevice9::growBackBuffer(int Width, int Height) {
    const int OldWidth = Parameters.BackBufferWidth, OldHeight = Parameters.BackBufferHeight;
    if (Width <= OldWidth && Height <= OldHeight) return D3D_OK;
    if (Lost) return D3DERR_DEVICELOST;
    flushRecorded();
    Width = std::max(Width, OldWidth);
    Height = std::max(Height, OldHeight);
    TSDLTexture Grown(SDL_CreateTexture(Renderer, TEXTURE_FORMAT, SDL_TEXTUREACCESS_TARGET, Width, Height));
    if (Grown == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    SDL_SetTextureBlendMode(Grown.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(Renderer, Grown.get());
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderFillRect(Renderer, nullptr);
    const SDL_Rect Kept{0, 0, OldWidth, OldHeight};
    SDL_RenderCopy(Renderer, BackBuffer.get(), &Kept, &Kept);
    BackBuffer = std::move(Grown);
    BackBufferTiles.resize(Width, Height);
    WindowStale = true;
    if (Copies != nullptr) BackBufferName = Copies->nameOf(BackBuffer.get());
    Parameters.BackBufferWidth = Width;
    Parameters.BackBufferHeight = Height;
    return bindTarget(Target);
}

TD3DResult CD3DDevice9::createTexture(int Width, int Height, bool RenderTarget, std::unique_ptr<CD3DTexture9>* Made) {
    Made->reset();
    if (Width <= 0 || Height <= 0) return D3DERR_INVALIDCALL;
    if (D3D9Machine.TextureLimit >= 0 && static_cast<int>(Textures.size()) >= D3D9Machine.TextureLimit)
        return D3DERR_OUTOFVIDEOMEMORY;
    TSDLTexture Texture(SDL_CreateTexture(Renderer, TEXTURE_FORMAT,
                                          RenderTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STREAMING, Width,
                                          Height));
    if (Texture == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    SDL_SetTextureScaleMode(Texture.get(), SDL_ScaleModeNearest);
    Made->reset(new CD3DTexture9(this, Width, Height, RenderTarget, std::move(Texture)));
    static std::uint64_t LastSerial = 0;
    (*Made)->Serial = ++LastSerial;
    Textures.push_back(Made->get());
    if (RenderTarget && Copies != nullptr) (*Made)->Name = Copies->nameOf((*Made)->Texture.get());
    if (!RenderTarget) {
        // A new dynamic texture holds transparent black, as its copy does.
        std::uint32_t* Pixels = nullptr;
        int Pitch = 0;
        (*Made)->lockRect({0, 0, Width, Height}, &Pixels, &Pitch);
        (*Made)->unlockRect();
    }
    // Known from the start without looking at its pixels: a dynamic texture is blank, a render target unknown.
    (*Made)->Tiles.resize(Width, Height);
    if (!RenderTarget) (*Made)->Tiles.markBlank();
    return D3D_OK;
}

TD3DResult CD3DDevice9::bindTarget(CD3DTexture9* NewTarget) {
    Target = NewTarget;
    SDL_Texture* Texture = NewTarget != nullptr ? NewTarget->Texture.get() : BackBuffer.get();
    if (SDL_SetRenderTarget(Renderer, Texture) != 0) return D3DERR_INVALIDCALL;
    // The renderer forgets its clip with every change of target.
    return NewTarget == nullptr && Scissor ? applyScissor() : D3D_OK;
}

TD3DResult CD3DDevice9::applyScissor() {
    const SDL_Rect Clip = ToSDL(ScissorArea);
    return SDL_RenderSetClipRect(Renderer, Scissor ? &Clip : nullptr) == 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

TD3DResult CD3DDevice9::setScissorRect(const TEdgeRect* Area) {
    Scissor = Area != nullptr;
    if (Scissor) ScissorArea = *Area;
    return Target == nullptr && Renderer != nullptr ? applyScissor() : D3D_OK;
}

TD3DResult CD3DDevice9::setRenderTarget(CD3DTexture9* NewTarget) {
    if (NewTarget != nullptr && !NewTarget->RenderTarget) return D3DERR_INVALIDCALL;
    ++D3DCounters.TargetSwitches;
    return bindTarget(NewTarget);
}

TD3DResult CD3DDevice9::setTexture(CD3DTexture9* NewTexture) {
    ++D3DCounters.TextureSwitches;
    Texture = NewTexture;
    return D3D_OK;
}

TD3DResult CD3DDevice9::setAlphaBlendEnable(bool On) {
    if (!D3D9Machine.BlendStates) return D3DERR_INVALIDCALL;
    BlendStates[0] = On;
    return D3D_OK;
}

TD3DResult CD3DDevice9::setSourceBlendAlpha() {
    if (!D3D9Machine.BlendStates) return D3DERR_INVALIDCALL;
    BlendStates[1] = true;
    return D3D_OK;
}

TD3DResult CD3DDevice9::setDestinationBlendInverseAlpha() {
    if (!D3D9Machine.BlendStates) return D3DERR_INVALIDCALL;
    BlendStates[2] = true;
    return D3D_OK;
}

TD3DResult CD3DDevice9::colorFill(const TEdgeRect* Area, std::uint32_t Color) {
    if (Lost) return D3D_OK;
    if (recordsFor(Target)) {
        ++D3DCounters.ColorFills;
        recordFill(Area != nullptr ? *Area : drawableArea(), Color);
        return D3D_OK;
    }
    flushRecorded();
    SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(Renderer, static_cast<Uint8>(Color >> 16), static_cast<Uint8>(Color >> 8),
                           static_cast<Uint8>(Color), static_cast<Uint8>(Color >> 24));
    ++D3DCounters.ColorFills;
    // A fill of the whole target is a clear, which the renderer does without drawing a quad; but its clear passes
    // over the clip, so under one the fill stays a fill.
    const int Width = Target != nullptr ? Target->Width : Parameters.BackBufferWidth;
    const int Height = Target != nullptr ? Target->Height : Parameters.BackBufferHeight;
    if (Target == nullptr && Scissor && Area == nullptr) Area = &ScissorArea;
    const bool Whole =
        Area == nullptr || (Area->left <= 0 && Area->top <= 0 && Area->right >= Width && Area->bottom >= Height);
    if (Target == nullptr) noteDrawn(Area != nullptr ? *Area : drawableArea());
    if (Whole && !(Target == nullptr && Scissor)) return SDL_RenderClear(Renderer) == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    const SDL_Rect Rect = ToSDL(*Area);
    return SDL_RenderFillRect(Renderer, &Rect) == 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

TD3DResult CD3DDevice9::copyRect(CD3DTexture9* From, const TEdgeRect& Area, CD3DTexture9* To) {
    if (From == nullptr || To == nullptr || From == To || !From->RenderTarget || !To->RenderTarget ||
        !InsideSurface(Area, From->Width, From->Height) || !InsideSurface(Area, To->Width, To->Height))
        return D3DERR_INVALIDCALL;
    if (Lost) return D3D_OK;
    if (recordsFor(To)) {
        recordCopy(From, Area, To);
        return D3D_OK;
    }
    flushRecorded();
    return copyPixels(From, Area, To);
}

TD3DResult CD3DDevice9::copyPixels(CD3DTexture9* From, const TEdgeRect& Area, CD3DTexture9* To) {
    if (Copies != nullptr && Copies->copy(From->Name, To->Name, Area)) {
        ++D3DCounters.DirectCopies;
        return D3D_OK;
    }
    // Drawn instead: one point sample per pixel at its centre, written unblended, gives the same pixels.
    SDL_Texture* Source = From->Texture.get();
    if (From->Linear) {
        SDL_RenderFlush(Renderer);
        SDL_SetTextureScaleMode(Source, SDL_ScaleModeNearest);
        From->Linear = false;
    }
    SDL_SetTextureBlendMode(Source, SDL_BLENDMODE_NONE);
    const SDL_Rect Rect = ToSDL(Area);
    const bool Done =
        SDL_SetRenderTarget(Renderer, To->Texture.get()) == 0 && SDL_RenderCopy(Renderer, Source, &Rect, &Rect) == 0;
    bindTarget(Target);
    return Done ? D3D_OK : D3DERR_INVALIDCALL;
}

TD3DResult CD3DDevice9::beginScene() {
    if (InScene) return D3DERR_INVALIDCALL;
    InScene = true;
    ++D3DCounters.Batches;
    return D3D_OK;
}

TD3DResult CD3DDevice9::endScene() {
    if (!InScene) return D3DERR_INVALIDCALL;
    InScene = false;
    return D3D_OK;
}

TD3DResult CD3DDevice9::draw(const TVertex9* Vertices, int Count) {
    if (!InScene || Count <= 0 || Count % 3 != 0) return D3DERR_INVALIDCALL;
    // A lost device takes draws and does nothing with them, until it is reset.
    if (Lost) return D3D_OK;
    Positions.resize(2 * static_cast<std::size_t>(Count));
    Coordinates.resize(2 * static_cast<std::size_t>(Count));
    Colors.resize(4 * static_cast<std::size_t>(Count));
    for (int Index = 0; Index < Count; ++Index) {
        const TVertex9& Vertex = Vertices[Index];
        Positions[2 * Index] = Vertex.X + PIXEL_CENTRE_SHIFT;
        Positions[2 * Index + 1] = Vertex.Y + PIXEL_CENTRE_SHIFT;
        Coordinates[2 * Index] = Vertex.U;
        Coordinates[2 * Index + 1] = Vertex.V;
        std::uint8_t* Color = &Colors[4 * static_cast<std::size_t>(Index)];
        Color[0] = static_cast<std::uint8_t>(Vertex.Diffuse >> 16);
        Color[1] = static_cast<std::uint8_t>(Vertex.Diffuse >> 8);
        Color[2] = static_cast<std::uint8_t>(Vertex.Diffuse);
        Color[3] = static_cast<std::uint8_t>(Vertex.Diffuse >> 24);
    }
    for (int First = 0; First + 3 <= Count; First += 3)
        KeepInsideTexture(&Positions[2 * static_cast<std::size_t>(First)],
                          &Coordinates[2 * static_cast<std::size_t>(First)]);
    const bool Blending = BlendStates[0] && BlendStates[1] && BlendStates[2];
    const bool Records = recordsFor(Target);
    if (Records && Texture != Target) {
        recordDraw(Count, Blending ? BlendMode : SDL_BLENDMODE_NONE);
        ++D3DCounters.Draws;
        D3DCounters.Primitives += Count / 3;
        return D3D_OK;
    }
    CoverHint = false;
    flushRecorded();
    // A texture drawn into itself cannot be described by what it reads: what it holds is unknown after.
    if (Records) tilesOf(Target).forget();
    SDL_Texture* Bound = Texture != nullptr ? Texture->Texture.get() : nullptr;
    if (Bound != nullptr) {
        if (Texture->Linear != LinearFilter) {
            // The renderer applies a filter at once, so draws still queued must not see the new one.
            SDL_RenderFlush(Renderer);
            SDL_SetTextureScaleMode(Bound, LinearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            Texture->Linear = LinearFilter;
        }
        SDL_SetTextureBlendMode(Bound, Blending ? static_cast<SDL_BlendMode>(BlendMode) : SDL_BLENDMODE_NONE);
    } else {
        SDL_SetRenderDrawBlendMode(Renderer, Blending ? static_cast<SDL_BlendMode>(BlendMode) : SDL_BLENDMODE_NONE);
    }
    if (Target == nullptr) noteDrawn(drawableArea());
    const int Result = SDL_RenderGeometryRaw(Renderer, Bound, Positions.data(), 2 * sizeof(float),
                                             reinterpret_cast<const SDL_Color*>(Colors.data()), 4, Coordinates.data(),
                                             2 * sizeof(float), Count, nullptr, 0, 0);
    if (Result != 0) return D3DERR_INVALIDCALL;
    ++D3DCounters.Draws;
    D3DCounters.Primitives += Count / 3;
    return D3D_OK;
}

TD3DResult CD3DDevice9::drawPrimitiveUP(int Triangles, const TVertex9* Vertices) {
    return draw(Vertices, 3 * Triangles);
}

TD3DResult CD3DDevice9::drawPrimitive(int StartVertex, int Triangles) {
    if (Stream == nullptr || StartVertex < 0 || StartVertex + 3 * Triangles > Stream->size()) return D3DERR_INVALIDCALL;
    return draw(Stream->data() + StartVertex, 3 * Triangles);
}

TD3DResult CD3DDevice9::present(const TEdgeRect& Source) {
    if (Lost) return D3DERR_DEVICELOST;
    if (!InsideSurface(Source, Parameters.BackBufferWidth, Parameters.BackBufferHeight)) return D3DERR_INVALIDCALL;
    flushRecorded();
    endRecordings();
    SDL_SetRenderTarget(Renderer, nullptr);
    // Where the window keeps what the last present showed, only what was drawn since goes to it: a swap would send
    // the whole window again each frame.
    const TEdgeRect Changed = Intersection(DrawnSincePresent, Source);
    const bool MayPart = D3D9Machine.PartialPresent && Copies != nullptr && Copies->presentsParts();
    // The window's size changes on the X server first. The window's OpenGL takes it for its buffers at the first
    // drawing after a swap, and SDL learns it from an event later still. A part copied onto buffers of another size
    // lands shifted by the difference (rows count from the bottom) or reaches beyond them, which the server refuses;
    // a whole swap from buffers of an earlier size shows a shifted frame. So the server is asked for the size at each
    // present and after each whole swap: the buffers have the size it gave after the last swap where it has told of
    // no other since (the copies look at its events), and a part goes only where that size is the frame's.
    const TEdgeRect ServerSize = MayPart ? displayedSize() : TEdgeRect{};
    const bool SizesAgree = !Empty(ServerSize) && ServerSize == SizeOf(Source) && rendererSize() == SizeOf(Source);
    bool BuffersFit = SizesAgree && ServerSize == SizeAfterSwap && !Copies->resizedSinceMark();
    const bool Part = MayPart && !WindowStale && Source == Presented && BuffersFit && SwapShowedFrame;
    DrawnSincePresent = {};
    if (Part && Empty(Changed)) {
        SDL_RenderFlush(Renderer);
        ++D3DCounters.PartPresents;
        return bindTarget(Target);
    }
    if (Part && Copies->presentPart(BackBufferName, Source, Changed)) {
        ++D3DCounters.DirectCopies;
        ++D3DCounters.PartPresents;
        return bindTarget(Target);
    }
    // A part not shown found the window resized since the last swap.
    if (Part) BuffersFit = false;
    swapWhole(Source);
    // The swap's drawing gave the buffers their size at the latest: the frame's, where the server has told of no
    // other since the size it gave after the last swap.
    SwapShowedFrame = BuffersFit && !Copies->resizedSinceMark();
    SizeAfterSwap = MayPart ? Copies->markWindowSize() : TEdgeRect{};
    if (MayPart && SizesAgree && !SwapShowedFrame) {
        // The buffers may have had an earlier size of the window; they take the one the server gave just now, and a
        // second swap shows the frame whole, where no other frame may come for a long while (a still picture).
        swapWhole(Source);
        SwapShowedFrame = SizeAfterSwap == SizeOf(Source) && !Copies->resizedSinceMark();
        SizeAfterSwap = Copies->markWindowSize();
    }
    WindowStale = false;
    Presented = Source;
    return bindTarget(Target);
}

void CD3DDevice9::swapWhole(const TEdgeRect& Source) {
    // A window of the area's size takes the pixels as they are; any other is drawn over, scaled.
    if (Copies != nullptr && Copies->copyToWindow(BackBufferName, Source)) {
        ++D3DCounters.DirectCopies;
    } else {
        const SDL_Rect Area = ToSDL(Source);
        SDL_RenderCopy(Renderer, BackBuffer.get(), &Area, nullptr);
    }
    SDL_RenderPresent(Renderer);
}

TEdgeRect CD3DDevice9::displayedSize() const {
    int Width = 0, Height = 0;
    if (!ReadDisplayedWindowSize(Parameters.DeviceWindow, Width, Height)) return {};
    return {0, 0, Width, Height};
}

TEdgeRect CD3DDevice9::rendererSize() const {
    int Width = 0, Height = 0;
    if (SDL_GetRendererOutputSize(Renderer, &Width, &Height) != 0) return {};
    return {0, 0, Width, Height};
}

TD3DResult CD3DDevice9::readTarget(const TEdgeRect& Area, std::uint32_t* Pixels) {
    flushRecorded();
    const SDL_Rect Rect = ToSDL(Area);
    return SDL_RenderReadPixels(Renderer, &Rect, TEXTURE_FORMAT, Pixels, Rect.w * 4) == 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

TD3DResult CD3DDevice9::readTexture(CD3DTexture9* Source, const TEdgeRect& Area, std::uint32_t* Pixels) {
    const int Width = Source != nullptr ? Source->Width : Parameters.BackBufferWidth;
    const int Height = Source != nullptr ? Source->Height : Parameters.BackBufferHeight;
    if (!InsideSurface(Area, Width, Height)) return D3DERR_INVALIDCALL;
    if (Source != nullptr && !Source->RenderTarget) {
        for (int Row = Area.top; Row < Area.bottom; ++Row)
            for (int Column = Area.left; Column < Area.right; ++Column)
                *Pixels++ = Source->Copy[static_cast<std::size_t>(Row) * Source->Width + Column];
        return D3D_OK;
    }
    CD3DTexture9* Previous = Target;
    bindTarget(Source);
    const TD3DResult Result = readTarget(Area, Pixels);
    bindTarget(Previous);
    return Result;
}
