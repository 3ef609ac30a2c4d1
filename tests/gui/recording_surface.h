// An engine that draws nothing and records every drawing call, for the toolkit's tests. Copies from the picture
// tiles of the sprite pages are given back in picture coordinates, so a test sees which part of which picture
// went where.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

enum class EDrawCall { COPY, FILL, HORIZONTAL_LINE, VERTICAL_LINE, FRAME, POINT };

struct TDrawCall {
    EDrawCall Kind = EDrawCall::COPY;
    int Surface = 0;
    TRectangle Target;  // where it went; a line's length is its width or height
    int Picture = 0;    // copies from a picture tile: its number, 0 for anything else
    int SourceX = 0;    // in the picture, or on the source surface when Picture is 0
    int SourceY = 0;
    TRectangle Clip = UNLIMITED_CLIP;
    TColor Color;  // fills, lines, frames and points
};

class CRecordingSurface : public CSurface {
public:
    static constexpr int SCREEN_WIDTH = 1024;
    static constexpr int SCREEN_HEIGHT = 768;
    static constexpr int SPRITE_PAGE_SIZE = 512;

    CRecordingSurface();

    void clear(int Surface, int R, int G, int B, int Alpha) override;
    void drawPoint(int Surface, int X, int Y, int R, int G, int B) override;
    void fillRectangleClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, TRect Clip,
                              int Alpha) override;
    void fillRectangle(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int Alpha) override;
    void drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B) override;
    void drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B) override;
    void drawFrameClipped(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B,
                          TRect Clip) override;
    void drawFrame(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B) override;
    void writePixels(int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                     bool HasAlpha) override;
    void writeColorizedPixels(int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                              const std::uint8_t* Mask, const TColor* Colors) override;
    void copyRectangle(int ToSurface, int X, int Y, int FromSurface, TRect FromRect) override;
    void copyRectangleTransparent(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int R, int G,
                                  int B) override;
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
    void presentFrame() override;
    bool setViewMode(TWindowHandle* Window, int VMode, const TDisplayMode* GMode, bool Force) override;
    int getDisplayModes(TDisplayMode** Modes) override;
    int getNumberOfSpriteSurfaces() override;
    void getSurfaceRect(int Surface, TRect* Rect) override;
    bool testAndClearLost(int Type) override;
    bool isLost() override;
    bool supportsLightEffects() override;
    int getSurfaceMemory(int Surface) override;
    void InitSurfaces() override;
    void ExitSurfaces() override;
    // Nothing is drawn: black.
    using CSurface::readPixels;
    void readPixels(int Surface, TRect Area, std::vector<TColor>& Pixels) override;

    std::vector<TDrawCall> Calls;  // in the order they came; uploads to sprite pages are not recorded
    bool Lost = false;             // the next testAndClearLost answers it once
    // The last picture written with writePixels: its surface, area and bytes.
    int WrittenSurface = -1;
    TRect WrittenArea;
    std::vector<std::uint8_t> Written;

private:
    void recordCopy(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TRect Clip);
};

// Makes a new recording engine the current one and answers it; it stays until SurfaceExitInstance.
CRecordingSurface& InstallRecordingSurface();
