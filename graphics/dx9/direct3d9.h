// The Direct3D-9-like layer of engine 2 over SDL_Renderer: a device with render-target and lockable textures, a
// desktop-sized back buffer, colour fills, triangle lists of pre-transformed vertices, device loss and read-back.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/dx9/tile_hashes.h"
#include "graphics/surface.h"

struct SDL_Renderer;
struct SDL_Texture;

enum TD3DResult : int {
    D3D_OK = 0,
    D3DERR_INVALIDCALL,
    D3DERR_NOTAVAILABLE,
    D3DERR_OUTOFVIDEOMEMORY,
    D3DERR_DEVICELOST,      // lost, and cannot be reset yet
    D3DERR_DEVICENOTRESET,  // lost, and can be reset now
};

constexpr int D3D_SDK_VERSION = 32;
constexpr unsigned D3DCREATE_FPU_PRESERVE = 0x02;
constexpr unsigned D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr unsigned D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

// A vertex in screen pixels with pixel centres on whole numbers; Diffuse is alpha << 24 | red << 16 | green << 8 |
// blue. 28 bytes, as the batches are laid out.
struct TVertex9 {
    float X = 0;
    float Y = 0;
    float Z = 1;
    float RHW = 1;
    std::uint32_t Diffuse = 0xFFFFFFFF;
    float U = 0;
    float V = 0;
};
static_assert(sizeof(TVertex9) == 28);

// What the layer has done since the counters were last cleared.
struct TD3DCounters {
    int Draws = 0;       // triangle-list calls that reached the renderer
    int Primitives = 0;  // their triangles
    int Batches = 0;     // scenes begun
    int TargetSwitches = 0;
    int TextureSwitches = 0;
    int ColorFills = 0;    // fills and clears
    int DirectCopies = 0;  // copies OpenGL made without drawing
    int PartPresents = 0;  // presents that showed only what changed, the window keeping the rest
};
extern TD3DCounters D3DCounters;

// What the layer pretends the machine offers; tests set it before the layer is used.
struct TD3D9Machine {
    bool Library = true;             // whether the layer can be loaded at all
    bool BlendStates = true;         // whether the device takes the alpha-blend states
    bool LostWhileCreating = false;  // device creation answers that the device is lost
    int TextureLimit = -1;           // textures a device can make before it refuses; -1: no limit
    bool GLCopies = true;            // whether the renderer's OpenGL may copy pixels itself
    bool ChangedTilesOnly = true;    // render targets redraw only the tiles whose drawing changed
    bool PartialPresent = true;      // a present sends only what changed where the window keeps the rest
};
extern TD3D9Machine D3D9Machine;

struct TD3DPresentParameters {
    int BackBufferWidth = 0;
    int BackBufferHeight = 0;
    int RefreshRate = 0;  // full screen: 0 means any
    bool Windowed = true;
    TWindowHandle DeviceWindow = nullptr;
};

struct TD3DCaps {
    unsigned VertexProcessingCaps = 0;
};

class CD3DDevice9;
class CGLCopies;

struct TSDLTextureDeleter {
    void operator()(SDL_Texture* Texture) const;
};
using TSDLTexture = std::unique_ptr<SDL_Texture, TSDLTextureDeleter>;

// A texture of the device in A8R8G8B8. A dynamic one keeps a copy of its pixels, so a lock of part of it keeps the
// rest; a render target can be drawn to but not locked.
class CD3DTexture9 {
public:
    ~CD3DTexture9();
    CD3DTexture9(const CD3DTexture9&) = delete;
    CD3DTexture9& operator=(const CD3DTexture9&) = delete;

    int getWidth() const { return Width; }
    int getHeight() const { return Height; }
    bool isRenderTarget() const { return RenderTarget; }
    // Area must lie inside; Pitch in bytes. A render target or a second lock answers invalid.
    TD3DResult lockRect(const TEdgeRect& Area, std::uint32_t** Pixels, int* Pitch);
    TD3DResult unlockRect();

private:
    friend class CD3DDevice9;
    CD3DTexture9(CD3DDevice9* Owner, int Width, int Height, bool RenderTarget, TSDLTexture Texture);

    CD3DDevice9* Owner;  // the engine releases every texture before the device
    int Width = 0;
    int Height = 0;
    bool RenderTarget = false;
    bool Linear = false;  // the filter last applied to the renderer's texture
    TSDLTexture Texture;
    unsigned Name = 0;  // a render target's for copies by OpenGL; 0: none
    std::vector<std::uint32_t> Copy;  // dynamic textures only
    bool Locked = false;
    TEdgeRect LockedArea;
    std::uint64_t Serial = 0;  // names the texture in fingerprints: an address may come back for another one
    TTileHashes Tiles;
    std::vector<TEdgeRect> ChangedAreas;  // while recorded drawing is done: where this target's drawing changed
    bool RecordedWrites = false;          // recorded drawing goes into this texture
};

// A buffer of vertices that is filled through a lock and drawn from the stream.
class CD3DVertexBuffer9 {
public:
    explicit CD3DVertexBuffer9(int Vertices) : Data(Vertices) {}
    // The whole buffer; with Discard its previous contents do not matter.
    TVertex9* lock() { return Data.data(); }
    void unlock() {}
    int size() const { return static_cast<int>(Data.size()); }
    const TVertex9* data() const { return Data.data(); }

private:
    std::vector<TVertex9> Data;
};

class CD3DDevice9 {
public:
    ~CD3DDevice9();
    CD3DDevice9(const CD3DDevice9&) = delete;
    CD3DDevice9& operator=(const CD3DDevice9&) = delete;

    // D3D_OK while usable; after a device loss D3DERR_DEVICENOTRESET until reset.
    TD3DResult testCooperativeLevel() const { return Lost ? D3DERR_DEVICENOTRESET : D3D_OK; }
    TD3DResult reset(const TD3DPresentParameters& Parameters);
    // Ends the device as SDL's target or device reset would; tests call it through the event.
    void markLost() {
        Lost = true;
        WindowStale = true;
    }
    // The window's pixels may not be those the last present showed: the next present shows the whole back buffer.
    void markWindowStale() { WindowStale = true; }

    TD3DResult createTexture(int Width, int Height, bool RenderTarget, std::unique_ptr<CD3DTexture9>* Texture);
    // Null selects the back buffer.
    TD3DResult setRenderTarget(CD3DTexture9* Target);
    TD3DResult setTexture(CD3DTexture9* Texture);
    // The three states copies rely on: blending on, source factor source alpha, destination factor its inverse.
    TD3DResult setAlphaBlendEnable(bool On);
    TD3DResult setSourceBlendAlpha();
    TD3DResult setDestinationBlendInverseAlpha();
    void setLinearFilter(bool Linear) { LinearFilter = Linear; }
    // The next draw sets every pixel of Area (in the target) whatever the target held there, as the light over the
    // whole work surface does; null: no such promise. A draw takes the promise with it.
    void setCoverHint(const TEdgeRect* Area);
    // From now on what the render targets and the back buffer hold counts as unknown, so that the next drawing is
    // done in full, as in a frame after the whole picture moved.
    void forgetContents();
    // Draws and fills on the back buffer reach only Area while it is set; null: the whole back buffer. Other
    // targets, copies between them and the present are not cut.
    TD3DResult setScissorRect(const TEdgeRect* Area);
    // Writes colour and alpha into the target unblended; Area null means the whole target. Cut to the target.
    TD3DResult colorFill(const TEdgeRect* Area, std::uint32_t Color);
    // Area of one render target into the same place of another, colour and alpha as they are (no blending, no
    // filter); the current target stays. Both must hold the area.
    TD3DResult copyRect(CD3DTexture9* From, const TEdgeRect& Area, CD3DTexture9* To);
    TD3DResult beginScene();
    TD3DResult endScene();
    TD3DResult drawPrimitiveUP(int Triangles, const TVertex9* Vertices);
    void setStreamSource(const CD3DVertexBuffer9* Buffer) { Stream = Buffer; }
    TD3DResult drawPrimitive(int StartVertex, int Triangles);
    // Shows Source of the back buffer over the whole window; the back buffer keeps its contents.
    TD3DResult present(const TEdgeRect& Source);
    // Read-back of the current render target in A8R8G8B8.
    TD3DResult readTarget(const TEdgeRect& Area, std::uint32_t* Pixels);
    // Read-back of a texture: a dynamic one from its copy, a render target from the renderer; null: the back buffer.
    TD3DResult readTexture(CD3DTexture9* Texture, const TEdgeRect& Area, std::uint32_t* Pixels);
    // Makes the back buffer at least Width x Height, keeping what it holds in its top left corner.
    TD3DResult growBackBuffer(int Width, int Height);
    int getBackBufferWidth() const { return Parameters.BackBufferWidth; }
    int getBackBufferHeight() const { return Parameters.BackBufferHeight; }

private:
    friend class CDirect3D9;
    friend class CD3DTexture9;

    // Drawing waits in this list until something reads what it draws (the present, a read-back, drawing over what
    // it reads, an upload over a texture it reads); then each target redraws only its changed areas.
    struct TRecordedDraw {
        enum TKind { DRAW, FILL, COPY } Kind = DRAW;
        CD3DTexture9* Target = nullptr;
        CD3DTexture9* Source = nullptr;  // DRAW: the texture, if any; COPY: where the pixels come from
        int Blend = 0;                   // SDL's blend mode of a draw
        bool Linear = false;
        TEdgeRect Area;  // FILL, COPY: the area in the target; DRAW: around all its triangles
        std::uint32_t Color = 0;
        std::size_t FirstVertex = 0;  // DRAW: in the recorded vertex arrays
        int Count = 0;
        bool Clipped = false;  // the back buffer's clip, which Area lies inside
        TEdgeRect Clip;
    };

    CD3DDevice9();
    TD3DResult draw(const TVertex9* Vertices, int Count);
    bool recordsFor(const CD3DTexture9* Drawn) const;
    TTileHashes& tilesOf(CD3DTexture9* Drawn) { return Drawn != nullptr ? Drawn->Tiles : BackBufferTiles; }
    std::vector<TEdgeRect>& changedAreasOf(CD3DTexture9* Drawn) {
        return Drawn != nullptr ? Drawn->ChangedAreas : BackBufferChangedAreas;
    }
    // Where drawing into the current target can reach: the target, and on the back buffer its clip.
    TEdgeRect drawableArea() const;
    void startRecord(TRecordedDraw* Made) const;
    void recordDraw(int Count, int Blend);
    void recordFill(const TEdgeRect& Area, std::uint32_t Color);
    void recordCopy(CD3DTexture9* From, const TEdgeRect& Area, CD3DTexture9* To);
    // Does the recorded drawing, each target only where its drawing changed; the device's target stays bound.
    // Only: the textures whose drawing is done now; the rest waits. Null: all of it.
    void flushRecorded(const std::vector<const CD3DTexture9*>* Only = nullptr);
    // Does the recorded drawing Source shows, and what it needs.
    void flushRecordedFor(CD3DTexture9* Source);
    // Does the recorded drawing of the Needed textures and of what they read.
    void flushRecordedWithWhatItReads(std::vector<const CD3DTexture9*> Needed);
    // Before Written is drawn over or written: does the recorded drawing that reads it, and what that needs. The
    // rest waits, so that a target that does not read it keeps its frame's drawing in one piece.
    void flushReadersOf(CD3DTexture9* Written);
    // The frame is done: what each target's tiles were drawn with since the last present counts as one recording,
    // however many times something read them in between, so a frame drawn again names them as it did.
    void endRecordings();
    void replay(const TRecordedDraw& Recorded, const TEdgeRect& Area);
    TD3DResult copyPixels(CD3DTexture9* From, const TEdgeRect& Area, CD3DTexture9* To);
    TD3DResult bindTarget(CD3DTexture9* Target);
    // Gives the renderer the back buffer's clip, or none; for while the back buffer is the target.
    TD3DResult applyScissor();
    // The whole back buffer's Source onto the window and a swap.
    void swapWhole(const TEdgeRect& Source);
    // The window's size as the X server gives it, {0, 0, width, height}; empty where the window is on none.
    TEdgeRect displayedSize() const;
    // SDL's size of the window, at which the renderer draws, as displayedSize gives it.
    TEdgeRect rendererSize() const;

    SDL_Renderer* Renderer = nullptr;  // owned: destroyed last, after the back buffer
    TSDLTexture BackBuffer;
    std::unique_ptr<CGLCopies> Copies;  // null where the renderer's OpenGL cannot copy itself
    unsigned BackBufferName = 0;        // for copies by OpenGL; 0: none
    TD3DPresentParameters Parameters;
    CD3DTexture9* Target = nullptr;
    CD3DTexture9* Texture = nullptr;
    const CD3DVertexBuffer9* Stream = nullptr;
    int BlendMode = 0;  // SDL's composed mode for source alpha and its inverse on colour and alpha
    bool BlendStates[3] = {};
    bool LinearFilter = false;
    bool Scissor = false;
    TEdgeRect ScissorArea;
    bool InScene = false;
    bool Lost = false;
    bool Fullscreen = false;
    std::vector<CD3DTexture9*> Textures;  // alive; each removes itself when destroyed
    std::vector<float> Positions;         // scratch for the half-pixel shift
    std::vector<float> Coordinates;
    std::vector<std::uint8_t> Colors;
    // Drawing on the back buffer reaches Area (while the back buffer is the target; a replay names it itself).
    void noteDrawn(const TEdgeRect& Area) { DrawnSincePresent = Enclosing(DrawnSincePresent, Area); }
    TTileHashes BackBufferTiles;
    // What a present needs to show: the back buffer's pixels drawn since the last present, within the area it
    // showed; all of them when the window is stale.
    TEdgeRect DrawnSincePresent;
    TEdgeRect Presented;
    bool WindowStale = true;
    // The window's size as the X server gave it right after the last whole swap ({0, 0, width, height}; empty where
    // not asked or unknown), and whether that swap showed the frame whole: parts may follow only such a swap.
    TEdgeRect SizeAfterSwap;
    bool SwapShowedFrame = false;
    std::vector<TEdgeRect> BackBufferChangedAreas;
    bool CoverHint = false;
    TEdgeRect CoverArea;
    std::vector<TRecordedDraw> Recorded;
    std::vector<float> RecordedPositions;
    std::vector<float> RecordedCoordinates;
    std::vector<std::uint8_t> RecordedColors;
    std::vector<float> ReplayPositions;  // scratch: the triangles of a recorded draw that reach an area
    std::vector<float> ReplayCoordinates;
    std::vector<std::uint8_t> ReplayColors;
};

class CDirect3D9 {
public:
    TD3DResult getDeviceCaps(TD3DCaps* Caps) const;
    // Takes the window for the device; full screen sets the display mode of the parameters first.
    TD3DResult createDevice(TWindowHandle FocusWindow, unsigned BehaviourFlags, const TD3DPresentParameters& Parameters,
                            std::unique_ptr<CD3DDevice9>* Device);
};

using TDirect3DCreate9 = std::unique_ptr<CDirect3D9> (*)(int SDKVersion);

// The entry point of the layer; null when the machine has no such layer.
TDirect3DCreate9 GetDirect3DCreate9();
