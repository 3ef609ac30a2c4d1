// Engine 0, "DirectX5": the software engine drawing through our DirectDraw-like layer.
#pragma once
#include <memory>
#include <vector>

#include "foundation/error.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/surface.h"

constexpr int NUMBER_OF_SURFACES = 22;

class CSurfaceDX : public CSurface {
public:
    CSurfaceDX() = default;
    ~CSurfaceDX() override;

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
    void attachClipper() override;
    void updateWindowRect() override;
    void setVideoMode(int VMode, const TDisplayMode* GMode) override;
    void releaseSurfaces() override;
    bool createSurfaces() override;
    void restoreSurfaces(int VMode, const TDisplayMode* GMode) override;
    void setAntialiasing(bool On) override;
    void presentFrame() override;
    int getDisplayModes(TDisplayMode** Modes) override;
    int getNumberOfSpriteSurfaces() override { return NumberOfSpriteSurfaces; }
    void getSurfaceRect(int Surface, TRect* Rect) override;
    bool isLost() override { return Lost; }
    bool supportsLightEffects() override { return Direct3D != nullptr; }
    int getSurfaceMemory(int Surface) override;
    void InitSurfaces() override;
    void ExitSurfaces() override;
    bool TestEngine() override;

    using CSurface::readPixels;
    void readPixels(int Surface, TRect Area, std::vector<TColor>& Pixels) override;

    std::unique_ptr<CDirectDraw> DirectDraw;
    TEdgeRect WindowRect;  // where the frame goes on the primary, which is the window's own surface
    std::unique_ptr<CDDSurface> Surface[NUMBER_OF_SURFACES];
    TEdgeRect Rect[NUMBER_OF_SURFACES];
    std::unique_ptr<CDDLightDevice> Direct3D;  // set exactly while light effects work

private:
    CDDSurface* existing(int Number);
    // Runs a blit, waiting while the surface is busy; any other failure draws nothing.
    void blit(int ToSurface, const TEdgeRect& Dest, int FromSurface, const TEdgeRect& Source, unsigned Flags,
              std::uint32_t FillColor = 0);
    void createOffscreen(int Number, int Width, int Height, bool VideoMemoryOnly, PROGRAM_ERROR Failure);
    bool setUpLightEffects();
    void readClientRect();
    void growScreenSurface();

    int MemoryKind[NUMBER_OF_SURFACES] = {};
    // The colour last asked for as a key, and its pixel value in KeyFormat.
    int KeyRGB = -1;
    TDDPixelFormat KeyFormat;
    std::uint32_t KeyValue = 0;
};

std::unique_ptr<CSurface> CreateSurfaceDX();

// The display modes of the layer's screen that the program can use (at least 640 x 480 with 16 bits), in the
// driver's order; none without a layer or a list.
std::vector<TDisplayMode> UsableDisplayModes(CDirectDraw* DirectDraw);
