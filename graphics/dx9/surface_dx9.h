// Engine 2, "DirectX9": every surface a texture of our Direct3D-9-like device, copies drawn as batches of quads.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/error.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/surface.h"

constexpr int NUMBER_OF_SURFACES_DX9 = 22;
constexpr int MAX_BATCH_QUADS = 1600;
constexpr int VERTICES_PER_QUAD = 6;
constexpr int MAX_BATCH_VERTICES = MAX_BATCH_QUADS * VERTICES_PER_QUAD;
constexpr int AUTOMAP_UPLOAD_SIZE = 106;

class CSurfaceDX9 : public CSurface {
public:
    CSurfaceDX9();
    ~CSurfaceDX9() override;

    // The record forms of the base stay callable beside the overrides.
    using CSurface::clear, CSurface::drawPoint, CSurface::fillRectangle, CSurface::fillRectangleClipped;
    using CSurface::copyRectangleTransparent, CSurface::copyRectangleTransparentClipped;
    using CSurface::drawHorizontalLine, CSurface::drawVerticalLine, CSurface::drawFrame, CSurface::drawFrameClipped;
    using CSurface::stretchRectangleTransparent, CSurface::stretchRectangleTransparentClipped;

    void clear(int Surface, int R, int G, int B, int Alpha) override;
    void drawPoint(int Surface, int X, int Y, int R, int G, int B) override;
    void fillRectangleClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, TRect Clip,
                              int Alpha) override;
    void fillRectangle(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int Alpha) override;
    void writePixels(int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                     bool HasAlpha) override;
    void writeColorizedPixels(int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                              const std::uint8_t* Mask, const TColor* Colors) override;
    void copyRectangleClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TRect Clip) override;
    void copyRectangleTransparentClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int R, int G,
                                         int B, TRect Clip) override;
    int stretchRectangle(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect) override;
    void stretchRectangleTransparent(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R, int G, int B,
                                     int BackR, int BackG, int BackB) override;
    void stretchRectangleTransparentClipped(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R, int G,
                                            int B, int BackR, int BackG, int BackB, TRect Clip) override;
    void drawLightQuads(int Surface, int Count, const TRect* Rects, const TColor* CornerColors) override;
    void setColorKeyRGB(int Surface, int R, int G, int B) override;
    // False when the window cannot carry OpenGL, which the device draws through (the system has no OpenGL library).
    bool setViewMode(TWindowHandle* Window, int VMode, const TDisplayMode* GMode, bool Force) override;
    void updateWindowRect() override;
    void setVideoMode(int VMode, const TDisplayMode* GMode) override;
    void releaseSurfaces() override;
    bool createSurfaces() override;
    void restoreSurfaces(int VMode, const TDisplayMode* GMode) override;
    void setAntialiasing(bool On) override;
    void setFrameClip(const TRect* Area) override;
    void presentFrame() override;
    void presentWholeNext() override;
    int getDisplayModes(TDisplayMode** Modes) override;
    int getNumberOfSpriteSurfaces() override { return NumberOfSpriteSurfaces; }
    void getSurfaceRect(int Surface, TRect* Rect) override;
    void setSurfaceRect(int Surface, int X, int Y, int Width, int Height) override;
    bool isLost() override { return Lost; }
    bool supportsLightEffects() override { return Direct3D != nullptr; }
    int getSurfaceMemory(int Surface) override;
    void InitSurfaces() override;
    void ExitSurfaces() override;
    bool TestEngine() override;
    using CSurface::readPixels;
    void readPixels(int Surface, TRect Area, std::vector<TColor>& Pixels) override;
    // Read-back with alpha, as alpha << 24 | red << 16 | green << 8 | blue; 0 where the surface does not exist.
    std::uint32_t readValue(int Surface, int X, int Y);

    TEdgeRect Rect[NUMBER_OF_SURFACES_DX9];
    TEdgeRect WindowScreenRect;  // the drawing area in screen coordinates
    std::unique_ptr<CDirectDraw> DirectDraw;
    std::unique_ptr<CDirect3D9> Direct3D;
    // Declared before the textures, so that they are destroyed first.
    std::unique_ptr<CD3DDevice9> Device;
    std::unique_ptr<CD3DTexture9> Surface9[NUMBER_OF_SURFACES_DX9];  // none for SCREEN_SURFACE: the back buffer
    std::unique_ptr<CD3DTexture9> AutomapUploadTexture;
    std::unique_ptr<CD3DVertexBuffer9> LightVertexBuffer;
    TD3DPresentParameters PresentParameters;
    std::uint32_t ColorKey[NUMBER_OF_SURFACES_DX9] = {};  // 0: no key
    int SurfaceMemory[NUMBER_OF_SURFACES_DX9] = {};
    int CurrentTargetSurface = -1;  // -1: none chosen since the device was made
    int CurrentTextureSurface = -1;

private:
    // Whether Surface can be drawn to now; makes it the target.
    bool selectTarget(int Surface);
    void selectTexture(int Surface);
    // Scaled: the quad does not map source pixel centres one to one onto the target's.
    void addTexturedQuad(int X1, int Y1, int X2, int Y2, double U1, double U2, double V1, double V2, bool Scaled);
    void flushVertices();
    // What reads a texture is drawn before the texture changes: the batch still waiting may copy from it.
    void drawBatchReading(const CD3DTexture9* Texture);
    // Colors: top left, top right, bottom left, bottom right.
    void addLightQuad(const TRect& Area, const TColor* Colors);
    bool lightCoversWorkSurface(int Count, const TRect* Rects);
    // Exchange: the quads cover the work surface, and the lit picture is drawn into the spare texture.
    void drawLightVertices(bool Exchange = false);
    void colorFill(int Surface, const TEdgeRect& Area, std::uint32_t Color);
    void createTexture(std::unique_ptr<CD3DTexture9>* Texture, int Width, int Height, bool RenderTarget,
                       PROGRAM_ERROR Failure);
    void createDevice();
    void readClientRect();
    void growBackBuffer();
    void readValues(int Surface, TRect Area, std::vector<std::uint32_t>* Values);
    // What readPixels reads before turning it into colours, kept from one read to the next.
    std::vector<std::uint32_t> ReadBackValues;
    void writeBlock(CD3DTexture9* Texture, int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                    bool HasAlpha);

    std::vector<TVertex9> Vertices;
    int curVertex = 0;
    // The filter of setAntialiasing; the batch uses it only when one of its quads is scaled, since a copy that maps
    // pixel centres one to one gives the same pixels with either filter and point sampling costs less.
    bool Antialiasing = false;
    bool BatchScaled = false;
    // The frame's clip on the screen surface: what lies wholly outside it is not sent to the device at all.
    bool FrameClipped = false;
    TEdgeRect FrameClip;
    bool outsideFrameClip(int Surface, int Left, int Top, int Right, int Bottom) const;
    TVertex9* LightVertex = nullptr;  // into the locked light buffer while quads are added
    int LightVertexCount = 0;
    std::vector<std::uint64_t> LightCoverage;  // one bit a pixel of the work surface, kept between frames
    // The lit picture was drawn into the spare texture, which took the work surface's place; the next picture is
    // drawn into the texture of the one before, so that each keeps what changes least between frames.
    bool LitPictureExchanged = false;
    void takeBackWorkSurface();
};

std::unique_ptr<CSurface> CreateSurfaceDX9();

// Whether the Direct3D-9-like layer is there; remembers its entry point. Never raises.
bool LoadDirect3D9();
