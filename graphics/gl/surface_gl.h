// Engine 1, "OpenGL": fixed-function OpenGL on a context of the main window; every surface but the window's back
// buffer is a texture, drawn into through one shared pixel buffer.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/gl/gl_binding.h"
#include "graphics/surface.h"

constexpr int NUMBER_OF_SURFACES_GL = 22;
constexpr int PIXEL_BUFFER_WIDTH = 640;
constexpr int PIXEL_BUFFER_HEIGHT = 480;

struct TGLSurface {
    unsigned Texture = 0;  // 0: none
    int Width = 0;
    int Height = 0;
    int TextureWidth = 0;  // the smallest power of two at least Width
    int TextureHeight = 0;
    TColor ColorKey{1, 1, 1};  // what writePixels makes transparent
};

class CSurfaceGL : public CSurface {
public:
    CSurfaceGL();
    ~CSurfaceGL() override;

    // The record forms of the base stay callable beside the overrides.
    using CSurface::clear, CSurface::drawPoint, CSurface::fillRectangle, CSurface::fillRectangleClipped;
    using CSurface::copyRectangleTransparent, CSurface::copyRectangleTransparentClipped;
    using CSurface::drawHorizontalLine, CSurface::drawVerticalLine, CSurface::drawFrame, CSurface::drawFrameClipped;
    using CSurface::stretchRectangleTransparent, CSurface::stretchRectangleTransparentClipped;

    void setTargetSurface(int Surface) override;
    void clear(int Surface, int R, int G, int B, int Alpha) override;
    void drawPoint(int Surface, int X, int Y, int R, int G, int B) override;
    void fillRectangleClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, TRect Clip,
                              int Alpha) override;
    void fillRectangle(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int Alpha) override;
    void drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B) override;
    void drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B) override;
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
    void updateWindowRect() override;
    void setVideoMode(int VMode, const TDisplayMode* GMode) override;
    void releaseSurfaces() override;
    bool createSurfaces() override;
    void changeVideoMode(int VMode, const TDisplayMode* GMode) override;
    void restoreSurfaces(int VMode, const TDisplayMode* GMode) override;
    void setAntialiasing(bool On) override;
    void addDirtyRectangle(int X, int Y, int Width, int Height) override;
    void presentFrame() override;
    bool setViewMode(TWindowHandle* Window, int VMode, const TDisplayMode* GMode, bool Force) override;
    int getDisplayModes(TDisplayMode** Modes) override;
    int getNumberOfSpriteSurfaces() override { return NumberOfSpriteSurfaces; }
    void getSurfaceRect(int Surface, TRect* Rect) override;
    bool isLost() override { return Lost; }
    bool supportsLightEffects() override { return true; }
    int getSurfaceMemory(int Surface) override;
    void InitSurfaces() override;
    void ExitSurfaces() override;
    bool TestEngine() override { return true; }
    using CSurface::readPixels;
    void readPixels(int Surface, TRect Area, std::vector<TColor>& Pixels) override;

    // The shared pixel buffer on mainHDC, with a context that shares mainHGLRC's textures; not made current.
    bool CreatePixelBuffer();
    void DestroyPixelBuffer();

    // Red, green, blue and alpha of one texel of a texture surface, or of the pixel buffer while it is the target.
    std::array<std::uint8_t, 4> readTexel(int Surface, int X, int Y);

    TGLDevice DeviceContext;                    // the main window's; none until setViewMode
    std::unique_ptr<TGLContext> RenderContext;  // the window's context; none until setViewMode
    TEdgeRect Rect[NUMBER_OF_SURFACES_GL];
    TGLSurface Surface[NUMBER_OF_SURFACES_GL];
    int SurfaceMemory[NUMBER_OF_SURFACES_GL] = {};

    int CurrentTargetSurface = SCREEN_SURFACE;
    TEdgeRect DirtyRect;  // the changed area of the current off-screen target; empty when right <= left
    TGLPixelBuffer* PixelBuffer = nullptr;  // released by DestroyPixelBuffer
    TGLDevice PixelBufferDC;
    std::unique_ptr<TGLContext> PixelBufferRC;
    TGLDevice mainHDC;
    const TGLContext* mainHGLRC = nullptr;  // RenderContext while it lives

    // Test seam: createSurfaces finds no texture memory for this surface.
    int TextureFailureForTests = -1;

private:
    bool createTexture(int Number, int Width, int Height);
    void flushTarget(int NewSurface);
    void selectScreen();
    void selectOffscreen(int Surface);
    void readClientRect();
    bool drawnInPixelBuffer(int Number) const;
    // What readPixels reads of the screen before turning it into colours, kept from one read to the next.
    std::vector<std::uint8_t> ReadBackBytes;
    void setScreenProjection();
    void releaseContext();
    void checkUpload(int Number, int X, int Y, int Width, int Height);
    void uploadPixels(int Number, int X, int Y, int Width, int Height, const std::vector<std::uint8_t>& Pixels);
    // One textured quad from Source (edges in source pixels) onto Dest of the target; queued, see QueuedQuads.
    void drawTexturedQuad(int ToSurface, const TEdgeRect& Dest, int FromSurface, const TEdgeRect& Source, bool Filter);
    // Draws the queued quads and empties the queue. Every other path that touches GL calls it first, so that the
    // queued quads are drawn in the state, and before the changes, that their copies were asked in.
    void drawQueuedQuads();
    void applyFilter(bool On);

    // The textured quads asked since the last draw, all from one texture with one filter onto the current target:
    // they go to the driver as one draw, since each draw costs Mesa's software rasteriser far more than the few
    // pixels of a typical copy. Four corners a quad, each texture coordinates then the target's pixel.
    struct TQuadCorner {
        float S, T;
        int X, Y;
    };
    std::vector<TQuadCorner> QueuedQuads;
    int QueuedFromSurface = -1;
    bool QueuedFilter = false;
};

std::unique_ptr<CSurface> CreateSurfaceGL();

// Whether the main window has a pixel format of the driver's own for OpenGL, neither generic nor generic-accelerated.
bool HasAcceleratedPixelFormat(TWindowHandle Window);

// The start-up probe: whether OpenGL with the pixel-buffer extensions can drive the window; fills the three adapter
// texts on the way. Leaves no context behind.
bool TestOpenGLSupport(TWindowHandle Window);
