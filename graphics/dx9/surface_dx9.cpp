#include "graphics/dx9/surface_dx9.h"

#include <SDL.h>

#include <algorithm>

#include "appstate/preferences.h"
#include "graphics/dx/surface_dx.h"
#include "graphics/engine_detection.h"
#include "graphics/scene_heap.h"
#include "graphics/window.h"

namespace {
constexpr auto FATAL_NO_TEXTURE_PRIMARY = static_cast<PROGRAM_ERROR>(15);
constexpr auto FATAL_LOST_WHILE_CREATING = static_cast<PROGRAM_ERROR>(36);

constexpr int MINIMUM_DESKTOP_BITS = 16;
constexpr int SURFACE_DX9_SPRITE_PAGE_SIZE = 512;
constexpr int LIGHT_BUFFER_VERTICES = MAX_BATCH_VERTICES;
constexpr int SCREEN_BITS_PER_PIXEL = 32;
constexpr std::uint32_t OPAQUE_RED = 0xFFFF0000;

// The layer's entry point, found by LoadDirect3D9.
TDirect3DCreate9 Direct3DCreate9 = nullptr;

std::uint32_t Pack(int R, int G, int B, int Alpha) {
    return static_cast<std::uint32_t>(Alpha & 0xFF) << 24 | static_cast<std::uint32_t>(R & 0xFF) << 16 |
           static_cast<std::uint32_t>(G & 0xFF) << 8 | static_cast<std::uint32_t>(B & 0xFF);
}

std::uint32_t Pack(TColor Color) { return Pack(Color.R, Color.G, Color.B, 255); }

void CheckSurfaceNumber(int Surface) {
    CHECK_AS(In(Surface, 0, NUMBER_OF_SURFACES_DX9 - 1), "In(Surface,0,NUMBER_OF_SURFACES_DX9-1)", Surface);
}

void CheckBlock(int X, int Y, int Width, int Height, const TEdgeRect& Area) {
    CHECK_AS(X >= 0 && Y >= 0 && Width >= 0 && Height >= 0 && X + Width <= Area.right && Y + Height <= Area.bottom,
             "X>=0 && Y>=0 && Width>=0 && Height>=0 && X+Width<=Rect[Surface].right && Y+Height<=Rect[Surface].bottom",
             X, Y);
}

// The size of the screen the window is on, at least that of the window, as the windowed back buffer needs.
void GetDesktopSize(TWindowHandle Window, int* Width, int* Height) {
    SDL_DisplayMode Mode{};
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(Window)), &Mode) != 0) Mode.w = Mode.h = 0;
    int WindowWidth = 0, WindowHeight = 0;
    SDL_GetWindowSize(Window, &WindowWidth, &WindowHeight);
    *Width = std::max(Mode.w, WindowWidth);
    *Height = std::max(Mode.h, WindowHeight);
}

// A corner of a light polygon: where it lies, in pixel edges of the work surface, and its light.
struct TLightCorner {
    float X = 0, Y = 0;
    float R = 0, G = 0, B = 0;
};

// A triangle cut by the four edges of a rectangle keeps at most one corner more per edge.
constexpr int MAX_CLIPPED_CORNERS = 3 + 4;
// A quad's two triangles, each cut into a polygon drawn as a fan of triangles.
constexpr int MAX_LIGHT_QUAD_VERTICES = 2 * (MAX_CLIPPED_CORNERS - 2) * 3;
// Light quads come in pixel edges, as the other engines take them; our vertices name pixel centres.
constexpr float LIGHT_EDGE_SHIFT = 0.5f;

TLightCorner Between(const TLightCorner& A, const TLightCorner& B, float Share) {
    return {A.X + (B.X - A.X) * Share, A.Y + (B.Y - A.Y) * Share, A.R + (B.R - A.R) * Share, A.G + (B.G - A.G) * Share,
            A.B + (B.B - A.B) * Share};
}

// The part of a triangle inside (0, 0, Width, Height) as a convex polygon, its light interpolated where the edges cut
// it; the number of corners, 0 when nothing is inside.
int ClipToSurface(const TLightCorner (&Triangle)[3], float Width, float Height,
                  TLightCorner (&Polygon)[MAX_CLIPPED_CORNERS]) {
    // Each edge as the side of a line that is inside: Sign * (coordinate - Limit) >= 0.
    const struct {
        bool Vertical;
        float Limit;
        float Sign;
    } Edges[] = {{true, 0, 1}, {true, Width, -1}, {false, 0, 1}, {false, Height, -1}};
    int Count = 3;
    std::copy(std::begin(Triangle), std::end(Triangle), Polygon);
    for (const auto& Edge : Edges) {
        const auto Inside = [&Edge](const TLightCorner& Corner) {
            return Edge.Sign * ((Edge.Vertical ? Corner.X : Corner.Y) - Edge.Limit);
        };
        TLightCorner Kept[MAX_CLIPPED_CORNERS];
        int KeptCount = 0;
        for (int Index = 0; Index < Count; ++Index) {
            const TLightCorner& From = Polygon[Index];
            const TLightCorner& To = Polygon[(Index + 1) % Count];
            const float FromInside = Inside(From), ToInside = Inside(To);
            if (FromInside >= 0) Kept[KeptCount++] = From;
            if ((FromInside < 0) != (ToInside < 0))
                Kept[KeptCount++] = Between(From, To, FromInside / (FromInside - ToInside));
        }
        Count = KeptCount;
        std::copy(Kept, Kept + Count, Polygon);
    }
    return Count;
}

int ChannelOf(float Light) { return std::clamp(static_cast<int>(Light + 0.5f), 0, 255); }

// Holds a lock on a part of a dynamic texture and releases it in its destructor.
class TTextureLock {
public:
    TTextureLock(CD3DTexture9* Texture, const TEdgeRect& Area) : Texture(Texture) {
        if (Texture != nullptr && Texture->lockRect(Area, &Pixels, &Pitch) != D3D_OK) Pixels = nullptr;
    }
    ~TTextureLock() {
        if (Pixels != nullptr) Texture->unlockRect();
    }
    TTextureLock(const TTextureLock&) = delete;
    TTextureLock& operator=(const TTextureLock&) = delete;
    std::uint32_t* row(int Row) const { return Pixels + static_cast<long>(Row) * (Pitch / 4); }

    std::uint32_t* Pixels = nullptr;
    int Pitch = 0;

private:
    CD3DTexture9* Texture;
};
}  // namespace

bool LoadDirect3D9() {
    Direct3DCreate9 = GetDirect3DCreate9();
    return Direct3DCreate9 != nullptr;
}

std::unique_ptr<CSurface> CreateSurfaceDX9() { return std::make_unique<CSurfaceDX9>(); }

CSurfaceDX9::CSurfaceDX9() : Vertices(MAX_BATCH_VERTICES) {}

CSurfaceDX9::~CSurfaceDX9() { CreatedSurfaceCount = 0; }

bool CSurfaceDX9::selectTarget(int Surface) {
    CheckSurfaceNumber(Surface);
    CD3DTexture9* Target = Surface == SCREEN_SURFACE ? nullptr : Surface9[Surface].get();
    if (Device == nullptr || (Surface != SCREEN_SURFACE && (Target == nullptr || !Target->isRenderTarget())))
        return false;
    if (Surface != CurrentTargetSurface) {
        flushVertices();
        Device->setRenderTarget(Target);
        CurrentTargetSurface = Surface;
        ++TargetSwitchCount;
    }
    return true;
}

void CSurfaceDX9::selectTexture(int Surface) {
    CheckSurfaceNumber(Surface);
    if (Surface == CurrentTextureSurface) return;
    flushVertices();
    // The screen has no texture of its own; as a source it stands for the automap upload.
    Device->setTexture(Surface == SCREEN_SURFACE ? AutomapUploadTexture.get() : Surface9[Surface].get());
    CurrentTextureSurface = Surface;
}

bool CSurfaceDX9::outsideFrameClip(int Surface, int Left, int Top, int Right, int Bottom) const {
    return FrameClipped && Surface == SCREEN_SURFACE &&
           (Right <= FrameClip.left || Left >= FrameClip.right || Bottom <= FrameClip.top || Top >= FrameClip.bottom);
}

void CSurfaceDX9::addTexturedQuad(int X1, int Y1, int X2, int Y2, double U1, double U2, double V1, double V2,
                                  bool Scaled) try {
    CHECK_AS(curVertex + VERTICES_PER_QUAD <= MAX_BATCH_VERTICES, "bad current vertex number", curVertex);
    if (outsideFrameClip(CurrentTargetSurface, X1, Y1, X2, Y2)) return;
    BatchScaled = BatchScaled || Scaled;
    const auto Vertex = [](int X, int Y, double U, double V) {
        TVertex9 Made;
        Made.X = static_cast<float>(X);
        Made.Y = static_cast<float>(Y);
        Made.U = static_cast<float>(U);
        Made.V = static_cast<float>(V);
        return Made;
    };
    TVertex9* At = &Vertices[curVertex];
    At[0] = Vertex(X1, Y1, U1, V1);
    At[1] = Vertex(X2, Y1, U2, V1);
    At[2] = Vertex(X2, Y2, U2, V2);
    At[3] = At[2];
    At[4] = Vertex(X1, Y2, U1, V2);
    At[5] = At[0];
    curVertex += VERTICES_PER_QUAD;
    if (curVertex == MAX_BATCH_VERTICES) flushVertices();
}
PASS_ON(X1, Y1)

void CSurfaceDX9::flushVertices() {
    if (curVertex == 0) return;
    int DebugProgress = 1;
    try {
        CHECK_AS(curVertex % 3 == 0, "curVertex%3 == 0", curVertex);
        DebugProgress = 3;
        if (Device->beginScene() != D3D_OK) THROW_ERROR("begin scene failed", "");
        DebugProgress = 4;
        Device->setLinearFilter(Antialiasing && BatchScaled);
        BatchScaled = false;
        const TD3DResult Drawn = Device->drawPrimitiveUP(curVertex / 3, Vertices.data());
        curVertex = 0;
        if (Drawn != D3D_OK) {
            Device->endScene();
            THROW_ERROR("draw primitive failed", SDL_GetError());
        }
        DebugProgress = 5;
        if (Device->endScene() != D3D_OK) THROW_ERROR("end scene failed", "");
    } catch (PROGRAM_ERROR) {
        throw;
    } catch (const TMyException& Cause) {
        throw TMyException(__FILE__, __LINE__, "exception occurred", "DebugProgress", DebugProgress, "", 0, Cause);
    }
}

void CSurfaceDX9::drawBatchReading(const CD3DTexture9* Texture) {
    if (curVertex == 0 || CurrentTextureSurface < 0) return;
    // The screen has no texture of its own; as a source it stands for the automap upload.
    const CD3DTexture9* Read =
        CurrentTextureSurface == SCREEN_SURFACE ? AutomapUploadTexture.get() : Surface9[CurrentTextureSurface].get();
    if (Read == Texture) flushVertices();
}

void CSurfaceDX9::colorFill(int Surface, const TEdgeRect& Area, std::uint32_t Color) {
    if (outsideFrameClip(Surface, Area.left, Area.top, Area.right, Area.bottom)) return;
    if (!selectTarget(Surface)) return;
    flushVertices();
    Device->colorFill(&Area, Color);
}

void CSurfaceDX9::clear(int Surface, int R, int G, int B, int Alpha) try {
    // A new picture: it goes into the texture that holds the unlit picture before it.
    if (Surface == TEMP_SURFACE) takeBackWorkSurface();
    if (!selectTarget(Surface)) return;
    flushVertices();
    Device->colorFill(nullptr, Pack(R, G, B, Alpha));
}
PASS_ON(Surface)

void CSurfaceDX9::drawPoint(int Surface, int X, int Y, int R, int G, int B) try {
    colorFill(Surface, Edges(X, Y, 1, 1), Pack(R, G, B, 255));
}
PASS_ON(Surface)

void CSurfaceDX9::fillRectangle(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int Alpha) try {
    CheckSurfaceNumber(Surface);
    if (Width <= 0 || Height <= 0) return;
    colorFill(Surface, Edges(X, Y, Width, Height), Pack(R, G, B, Alpha));
    ++DrawOperationCount;
    DrawnPixelCount += Width * Height;
}
PASS_ON(Surface)

void CSurfaceDX9::fillRectangleClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B,
                                       TRect Clip, int Alpha) try {
    CheckSurfaceNumber(Surface);
    if (Width <= 0 || Height <= 0) return;
    TEdgeRect Dest = Edges(X, Y, Width, Height);
    TEdgeRect Unused = Dest;
    if (!clipRectangle(Clip, &Dest, &Unused)) return;
    colorFill(Surface, Dest, Pack(R, G, B, Alpha));
    ++DrawOperationCount;
    DrawnPixelCount += Width * Height;
}
PASS_ON(Surface)

void CSurfaceDX9::copyRectangleClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TRect Clip) try {
    CheckSurfaceNumber(ToSurface);
    CheckSurfaceNumber(FromSurface);
    TEdgeRect Dest = Edges(X, Y, FromRect.width, FromRect.height);
    TEdgeRect Source = Edges(FromRect);
    if (!clipRectangle(Clip, &Dest, &Source)) return;
    if (!selectTarget(ToSurface)) return;
    selectTexture(FromSurface);
    double U1 = 0, U2 = 1, V1 = 0, V2 = 1;
    if (FromSurface != SCREEN_SURFACE) {
        const double Width = Rect[FromSurface].right;
        const double Height = Rect[FromSurface].bottom;
        U1 = (Source.left + 0.5) / Width;
        U2 = (Source.right + 0.5) / Width;
        V1 = (Source.top + 0.5) / Height;
        V2 = (Source.bottom + 0.5) / Height;
    }
    // The automap upload is spread over the whole quad, not sampled at its pixel centres.
    addTexturedQuad(Dest.left, Dest.top, Dest.right, Dest.bottom, U1, U2, V1, V2, FromSurface == SCREEN_SURFACE);
    ++DrawOperationCount;
    DrawnPixelCount += FromRect.width * FromRect.height;
}
PASS_ON(ToSurface, FromSurface)

void CSurfaceDX9::copyRectangleTransparentClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int,
                                                  int, int, TRect Clip) {
    // The textures carry transparency as alpha since their upload, so no key is needed here.
    copyRectangleClipped(ToSurface, X, Y, FromSurface, FromRect, Clip);
}

int CSurfaceDX9::stretchRectangle(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect) try {
    CheckSurfaceNumber(FromSurface);
    if (selectTarget(ToSurface)) {
        selectTexture(FromSurface);
        const double Width = Rect[FromSurface].right;
        const double Height = Rect[FromSurface].bottom;
        // Same size: texel centres, exact with either filter. Scaled: each target pixel starts just inside the
        // source pixel its left and top edges map onto, so point filtering picks the pixels the other engines pick.
        const double OffsetX = ToRect.width == FromRect.width ? 0.5 : 0.5 / std::max(1, ToRect.width);
        const double OffsetY = ToRect.height == FromRect.height ? 0.5 : 0.5 / std::max(1, ToRect.height);
        const bool SameSize = ToRect.width == FromRect.width && ToRect.height == FromRect.height;
        addTexturedQuad(ToRect.x, ToRect.y, ToRect.right(), ToRect.bottom(), (FromRect.x + OffsetX) / Width,
                        (FromRect.right() + OffsetX) / Width, (FromRect.y + OffsetY) / Height,
                        (FromRect.bottom() + OffsetY) / Height, !SameSize || FromSurface == SCREEN_SURFACE);
    }
    ++DrawOperationCount;
    DrawnPixelCount += ToRect.width * ToRect.height;
    return ToRect.width * ToRect.height;
}
PASS_ON(ToSurface, FromSurface)

void CSurfaceDX9::stretchRectangleTransparent(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R,
                                              int G, int B, int, int, int) try {
    if (ToRect.width == FromRect.width && ToRect.height == FromRect.height) {
        copyRectangleTransparent(ToSurface, ToRect.x, ToRect.y, FromSurface, FromRect, R, G, B);
        return;
    }
    const int Operations = DrawOperationCount;
    const int Pixels = DrawnPixelCount;
    stretchRectangle(ToSurface, ToRect, FromSurface, FromRect);
    DrawOperationCount = Operations;
    DrawnPixelCount = Pixels;
}
PASS_ON(ToSurface, FromSurface)

void CSurfaceDX9::stretchRectangleTransparentClipped(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect,
                                                     int R, int G, int B, int BackR, int BackG, int BackB,
                                                     TRect Clip) try {
    if (ToRect.width == FromRect.width && ToRect.height == FromRect.height) {
        copyRectangleTransparentClipped(ToSurface, ToRect.x, ToRect.y, FromSurface, FromRect, R, G, B, Clip);
        return;
    }
    checkStretchStaging(ToSurface, ToRect, FromSurface, FromRect);
    // The spare column and row stay transparent, so the scaled edge fades out instead of picking up old pixels.
    fillRectangle(TEMP_SURFACE, 0, 0, FromRect.width + 1, FromRect.height + 1, BackR, BackG, BackB, 0);
    copyRectangleTransparent(TEMP_SURFACE, 0, 0, FromSurface, FromRect, R, G, B);
    fillRectangle(STRETCH_SURFACE, 0, 0, ToRect.width, ToRect.height, BackR, BackG, BackB, 0);
    stretchRectangle(STRETCH_SURFACE, {0, 0, ToRect.width, ToRect.height}, TEMP_SURFACE,
                     {0, 0, FromRect.width, FromRect.height});
    flushVertices();
    copyRectangleTransparentClipped(ToSurface, ToRect.x, ToRect.y, STRETCH_SURFACE, {0, 0, ToRect.width, ToRect.height},
                                    BackR, BackG, BackB, Clip);
}
PASS_ON(ToSurface, FromSurface)

void CSurfaceDX9::takeBackWorkSurface() {
    if (!LitPictureExchanged) return;
    LitPictureExchanged = false;
    flushVertices();
    std::swap(Surface9[TEMP_SURFACE], Surface9[PRIMARY_SURFACE]);
    const auto Exchanged = [](int Surface) {
        return Surface == TEMP_SURFACE ? PRIMARY_SURFACE : Surface == PRIMARY_SURFACE ? TEMP_SURFACE : Surface;
    };
    CurrentTargetSurface = Exchanged(CurrentTargetSurface);
    CurrentTextureSurface = Exchanged(CurrentTextureSurface);
}

// Whether the rectangles, cut to the work surface, leave none of its pixels out.
bool CSurfaceDX9::lightCoversWorkSurface(int Count, const TRect* Rects) {
    const int Width = Rect[TEMP_SURFACE].right, Height = Rect[TEMP_SURFACE].bottom;
    if (Width <= 0 || Height <= 0) return true;
    // One bit a pixel, a row in whole words.
    const int Words = (Width + 63) / 64;
    LightCoverage.assign(static_cast<std::size_t>(Words) * Height, 0);
    for (int Quad = 0; Quad < Count; ++Quad) {
        const int Left = std::max(Rects[Quad].x, 0), Right = std::min(Rects[Quad].right(), Width);
        const int Top = std::max(Rects[Quad].y, 0), Bottom = std::min(Rects[Quad].bottom(), Height);
        for (int Row = Top; Row < Bottom && Left < Right; ++Row) {
            std::uint64_t* Line = &LightCoverage[static_cast<std::size_t>(Row) * Words];
            for (int Word = Left / 64; Word <= (Right - 1) / 64; ++Word) {
                const int From = std::max(Left - Word * 64, 0), To = std::min(Right - Word * 64, 64);
                Line[Word] |= (To - From == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (To - From)) - 1)) << From;
            }
        }
    }
    const std::uint64_t LastWord = Width % 64 == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (Width % 64)) - 1;
    for (int Row = 0; Row < Height; ++Row)
        for (int Word = 0; Word < Words; ++Word)
            if (LightCoverage[static_cast<std::size_t>(Row) * Words + Word] !=
                (Word == Words - 1 ? LastWord : ~std::uint64_t{0}))
                return false;
    return true;
}

void CSurfaceDX9::drawLightQuads(int Surface, int Count, const TRect* Rects, const TColor* CornerColors) try {
    if (Surface != TEMP_SURFACE || Direct3D == nullptr || Device == nullptr || LightVertexBuffer == nullptr) return;
    // Quads that light the whole work surface in one batch (the map view's) draw the lit picture into the spare
    // texture, which then becomes the work surface: no copy of the picture is needed to read it from.
    const bool Exchange =
        Count * MAX_LIGHT_QUAD_VERTICES <= LightVertexBuffer->size() && lightCoversWorkSurface(Count, Rects);
    LightVertex = LightVertexBuffer->lock();
    for (int Quad = 0; Quad < Count; ++Quad) {
        // The buffer is drawn before it could overflow, as often as the quads need.
        if (LightVertexCount + MAX_LIGHT_QUAD_VERTICES > LightVertexBuffer->size()) {
            LightVertexBuffer->unlock();
            drawLightVertices();
            LightVertex = LightVertexBuffer->lock();
        }
        addLightQuad(Rects[Quad], &CornerColors[4 * Quad]);
    }
    LightVertexBuffer->unlock();
    LightVertex = nullptr;
    if (LightVertexCount > 0) drawLightVertices(Exchange);
}
PASS_ON(Surface, Count)

// Two triangles that meet on the diagonal from top right to bottom left, as the other engines split a quad, each cut
// to the work surface with its colours interpolated along the cut: the part inside is lit exactly as the whole quad
// would light it. A corner moved onto the edge with its own colour would squeeze the gradient into what remains.
void CSurfaceDX9::addLightQuad(const TRect& Area, const TColor* Colors) {
    const float Width = static_cast<float>(Rect[TEMP_SURFACE].right);
    const float Height = static_cast<float>(Rect[TEMP_SURFACE].bottom);
    const auto Corner = [](int X, int Y, const TColor& Color) {
        return TLightCorner{static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Color.R),
                            static_cast<float>(Color.G), static_cast<float>(Color.B)};
    };
    const TLightCorner TopLeft = Corner(Area.x, Area.y, Colors[0]);
    const TLightCorner TopRight = Corner(Area.right(), Area.y, Colors[1]);
    const TLightCorner BottomLeft = Corner(Area.x, Area.bottom(), Colors[2]);
    const TLightCorner BottomRight = Corner(Area.right(), Area.bottom(), Colors[3]);
    const TLightCorner Triangles[2][3] = {{TopLeft, TopRight, BottomLeft}, {BottomRight, BottomLeft, TopRight}};
    for (const auto& Triangle : Triangles) {
        TLightCorner Polygon[MAX_CLIPPED_CORNERS];
        const int Corners = ClipToSurface(Triangle, Width, Height, Polygon);
        const auto Vertex = [&](const TLightCorner& Made) {
            TVertex9 Result;
            Result.X = Made.X - LIGHT_EDGE_SHIFT;
            Result.Y = Made.Y - LIGHT_EDGE_SHIFT;
            Result.Diffuse = Pack(ChannelOf(Made.R), ChannelOf(Made.G), ChannelOf(Made.B), 255);
            Result.U = Made.X / Width;
            Result.V = Made.Y / Height;
            return Result;
        };
        for (int Fan = 1; Fan + 1 < Corners; ++Fan) {
            TVertex9* At = LightVertex + LightVertexCount;
            At[0] = Vertex(Polygon[0]);
            At[1] = Vertex(Polygon[Fan]);
            At[2] = Vertex(Polygon[Fan + 1]);
            LightVertexCount += 3;
        }
    }
}

void CSurfaceDX9::drawLightVertices(bool Exchange) {
    const int Width = Rect[TEMP_SURFACE].right;
    const int Height = Rect[TEMP_SURFACE].bottom;
    flushVertices();
    if (Exchange) {
        // Every pixel of the spare texture is drawn, from the picture as it is.
        selectTexture(TEMP_SURFACE);
        selectTarget(PRIMARY_SURFACE);
    } else {
        // The picture as it is, alpha included, read from a copy of it.
        Device->copyRect(Surface9[TEMP_SURFACE].get(), {0, 0, Width, Height}, Surface9[PRIMARY_SURFACE].get());
        ++DrawOperationCount;
        DrawnPixelCount += Width * Height;
        selectTexture(PRIMARY_SURFACE);
        selectTarget(TEMP_SURFACE);
    }
    Device->setStreamSource(LightVertexBuffer.get());
    // Each light vertex samples the picture where it lies itself: pixel centres one to one. Without blending each
    // pixel becomes its colour times the light and keeps its alpha, whatever the target held before.
    Device->setLinearFilter(false);
    Device->setAlphaBlendEnable(false);
    // Over the whole work surface the light sets every pixel, whatever the spare texture held.
    const TEdgeRect WorkSurface{0, 0, Width, Height};
    Device->setCoverHint(Exchange ? &WorkSurface : nullptr);
    Device->beginScene();
    Device->drawPrimitive(0, LightVertexCount / 3);
    Device->endScene();
    Device->setCoverHint(nullptr);
    LightVertexCount = 0;
    Device->setStreamSource(nullptr);
    Device->setAlphaBlendEnable(true);
    if (Exchange) {
        // The lit picture is the work surface from now on; the device still draws into it and reads the old one.
        std::swap(Surface9[TEMP_SURFACE], Surface9[PRIMARY_SURFACE]);
        CurrentTargetSurface = TEMP_SURFACE;
        CurrentTextureSurface = PRIMARY_SURFACE;
        LitPictureExchanged = !LitPictureExchanged;
    }
}

void CSurfaceDX9::setColorKeyRGB(int Surface, int R, int G, int B) try {
    const int ToSurface = Surface;
    CHECK_AS(In(ToSurface, 0, NUMBER_OF_SURFACES_DX9 - 1), "In(ToSurface,0,NUMBER_OF_SURFACES_DX9-1)", ToSurface);
    ColorKey[Surface] = Pack(R, G, B, 255);
}
PASS_ON(Surface)

void CSurfaceDX9::writeBlock(CD3DTexture9* Texture, int Surface, int X, int Y, int Width, int Height,
                             const std::uint8_t* Data, bool HasAlpha) {
    if (Width == 0 || Height == 0) return;
    drawBatchReading(Texture);
    TTextureLock Lock(Texture, Edges(X, Y, Width, Height));
    if (Lock.Pixels == nullptr) return;
    for (int Row = 0; Row < Height; ++Row) {
        std::uint32_t* Pixel = Lock.row(Row);
        for (int Column = 0; Column < Width; ++Column, ++Pixel) {
            const std::uint32_t Value = Pack(Data[0], Data[1], Data[2], 255);
            if (HasAlpha) {
                *Pixel = Pack(Data[0], Data[1], Data[2], Data[3]);
                Data += 4;
            } else {
                *Pixel = Value == ColorKey[Surface] ? 0 : Value;
                Data += 3;
            }
        }
    }
}

void CSurfaceDX9::writePixels(int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                              bool HasAlpha) try {
    CheckSurfaceNumber(Surface);
    if (Surface >= SPRITE_SURFACE) {
        CheckBlock(X, Y, Width, Height, Rect[Surface]);
        writeBlock(Surface9[Surface].get(), Surface, X, Y, Width, Height, Data, HasAlpha);
        return;
    }
    // The automap surface is a render target that cannot be locked: its pixels go through the upload texture.
    CheckBlock(X, Y, Width, Height, {0, 0, AUTOMAP_UPLOAD_SIZE, AUTOMAP_UPLOAD_SIZE});
    if (AutomapUploadTexture == nullptr) return;
    writeBlock(AutomapUploadTexture.get(), Surface, X, Y, Width, Height, Data, false);
    setAntialiasing(false);
    // Only the block, so that what was drawn on the automap around it stays; pixel centres onto texel centres, as
    // every other copy.
    if (Width > 0 && Height > 0 && selectTarget(AUTOMAP_SURFACE)) {
        selectTexture(SCREEN_SURFACE);
        const double Size = AUTOMAP_UPLOAD_SIZE;
        addTexturedQuad(X, Y, X + Width, Y + Height, (X + 0.5) / Size, (X + Width + 0.5) / Size, (Y + 0.5) / Size,
                        (Y + Height + 0.5) / Size, false);
        ++DrawOperationCount;
        DrawnPixelCount += Width * Height;
    }
    flushVertices();
    setAntialiasing(Preferences.Antialiasing);
}
PASS_ON(Surface, HasAlpha)

void CSurfaceDX9::writeColorizedPixels(int ToSurface, int x, int y, int Width, int Height, const std::uint8_t* Data,
                                       const std::uint8_t* Mask, const TColor* Colors) try {
    CHECK_AS(ToSurface != SCREEN_SURFACE, "ToSurface!=SCREEN_SURFACE");
    CHECK_AS(x >= 0 && y >= 0 && Width > 0 && Height > 0, "x>=0 && y>=0 && Width>0 && Height>0");
    // Only the sprite pages can be locked.
    CHECK_AS(In(ToSurface, SPRITE_SURFACE, NUMBER_OF_SURFACES_DX9 - 1),
             "In(ToSurface,SPRITE_SURFACE,NUMBER_OF_SURFACES_DX9-1)", ToSurface);
    CheckBlock(x, y, Width, Height, Rect[ToSurface]);
    drawBatchReading(Surface9[ToSurface].get());
    TTextureLock Lock(Surface9[ToSurface].get(), Edges(x, y, Width, Height));
    if (Lock.Pixels == nullptr) return;
    for (int Row = 0; Row < Height; ++Row) {
        std::uint32_t* Pixel = Lock.row(Row);
        for (int Column = 0; Column < Width; ++Column, ++Pixel) {
            bool Recoloured = false;
            const TColor Color = ColorizePixel(Data, Mask, Colors, &Recoloured);
            const std::uint32_t Value = Pack(Color);
            *Pixel = !Recoloured && Value == ColorKey[ToSurface] ? 0 : Value;
            Data += 3;
            if (Mask != nullptr) Mask += 3;
        }
    }
}
PASS_ON(ToSurface)

void CSurfaceDX9::setAntialiasing(bool On) { Antialiasing = On; }

void CSurfaceDX9::setFrameClip(const TRect* Area) {
    // Quads still waiting were meant for the clip they were added under.
    if (Device != nullptr) flushVertices();
    FrameClipped = Area != nullptr;
    if (FrameClipped) FrameClip = Edges(*Area);
    if (Device != nullptr) Device->setScissorRect(FrameClipped ? &FrameClip : nullptr);
}

void CSurfaceDX9::InitSurfaces() try {
    hWindow = nullptr;
    ViewMode = NO_VIEW_MODE;
    releaseSurfaces();
    // A re-start after a device loss makes a new mode-list object; the old one goes first.
    DirectDraw.reset();
    for (int Number = 0; Number < NUMBER_OF_SURFACES_DX9; ++Number) {
        SurfaceMemory[Number] = 0;
        ColorKey[Number] = 0;
        Rect[Number] = Number < SPRITE_SURFACE
                           ? FIXED_SURFACE_RECTS[Number]
                           : TEdgeRect{0, 0, SURFACE_DX9_SPRITE_PAGE_SIZE, SURFACE_DX9_SPRITE_PAGE_SIZE};
    }
    DirectDraw = CDirectDraw::create();
    if (DirectDraw == nullptr) throw FATAL_GRAPHICS_LIBRARY;
    HardwareStretch = DirectDraw->canStretch();
    DecideNoStretching(!HardwareStretch);
    initFrameTiming();
    setFrameRateLimit(Preferences.ConfineFramerate);
}
PASS_ON()

void CSurfaceDX9::ExitSurfaces() try {
    releaseSurfaces();
    DirectDraw.reset();
}
PASS_ON()

bool CSurfaceDX9::TestEngine() {
    hWindow = MainWindowHandle;
    try {
        if (Direct3DCreate9 == nullptr && !LoadDirect3D9()) return false;
        Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
        TD3DCaps Caps;
        const auto GiveUp = [this] {
            Direct3D.reset();
            return false;
        };
        if (Direct3D == nullptr || hWindow == nullptr) return GiveUp();
        if (Direct3D->getDeviceCaps(&Caps) != D3D_OK) return GiveUp();
        TD3DPresentParameters Parameters;
        GetDesktopSize(hWindow, &Parameters.BackBufferWidth, &Parameters.BackBufferHeight);
        Parameters.DeviceWindow = hWindow;
        const unsigned Flags = (Caps.VertexProcessingCaps != 0 ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                               : D3DCREATE_SOFTWARE_VERTEXPROCESSING) |
                               D3DCREATE_FPU_PRESERVE;
        std::unique_ptr<CD3DDevice9> Probe;
        if (Direct3D->createDevice(hWindow, Flags, Parameters, &Probe) != D3D_OK || Probe == nullptr) return GiveUp();
        Probe.reset();
        Direct3D.reset();
        return true;
    } catch (...) {
        Direct3D.reset();
        return false;
    }
}

bool CSurfaceDX9::setViewMode(TWindowHandle* Window, int VMode, const TDisplayMode* GMode, bool Force) try {
    // Asked before the device is made, whose failure would end the program: an engine that cannot run here leaves the
    // frame to fall back to the software engine, as the OpenGL engine does.
    if (*Window != nullptr && !MakeWindowOpenGL(*Window)) return false;
    return CSurface::setViewMode(Window, VMode, GMode, Force);
}
PASS_ON(VMode, Force)

void CSurfaceDX9::readClientRect() {
    int Width = 0, Height = 0, Left = 0, Top = 0;
    SDL_GetWindowSize(hWindow, &Width, &Height);
    SDL_GetWindowPosition(hWindow, &Left, &Top);
    Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = {0, 0, Width, Height};
    WindowScreenRect = {Left, Top, Left + Width, Top + Height};
}

void CSurfaceDX9::setVideoMode(int VMode, const TDisplayMode* GMode) try {
    CHECK_AS(DirectDraw != nullptr, "DirectDraw!=NULL");
    CHECK_AS(hWindow != nullptr, "hWindow!=NULL");
    CHECK_AS(VMode == WINDOWED_MODE || VMode == FULLSCREEN_MODE, "VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE",
             VMode);
    CHECK_AS(VMode == WINDOWED_MODE || GMode != nullptr, "VMode==WINDOWED_MODE || GMode!=NULL", VMode);
    if (VMode == FULLSCREEN_MODE) {
        TDisplayMode* Modes = nullptr;
        const int Count = getDisplayModes(&Modes);
        const std::unique_ptr<TDisplayMode[]> Owned(Modes);
        // A refresh rate of 0 on either side matches any: the mode list and the configuration may not know it.
        const auto Matches = [GMode](const TDisplayMode& Mode) {
            return Mode.Width == GMode->Width && Mode.Height == GMode->Height &&
                   Mode.BitsPerPixel == GMode->BitsPerPixel &&
                   (GMode->RefreshRate == 0 || Mode.RefreshRate == 0 || Mode.RefreshRate == GMode->RefreshRate);
        };
        const TDisplayMode* Found = std::find_if(Modes, Modes + Count, Matches);
        if (Found != Modes + Count) {
            DisplayMode = *GMode;
        } else if (Count > 0) {
            DisplayMode = *NearestDisplayMode(Modes, Count, *GMode);
        } else {
            VMode = WINDOWED_MODE;
        }
        if (VMode == FULLSCREEN_MODE) {
            Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = WindowScreenRect =
                Edges(0, 0, DisplayMode.Width, DisplayMode.Height);
        }
    }
    if (VMode == WINDOWED_MODE) readClientRect();
    ViewMode = VMode;
}
PASS_ON(VMode)

void CSurfaceDX9::updateWindowRect() {
    if (ViewMode != WINDOWED_MODE) return;
    readClientRect();
    growBackBuffer();
}

// The back buffer has the desktop's size, but a window may grow past it (over two screens); a frame larger than the
// back buffer would be cut off, and what is left stretched over the window.
void CSurfaceDX9::growBackBuffer() {
    const TEdgeRect& Window = Rect[SCREEN_SURFACE];
    if (Device == nullptr ||
        (Window.right <= Device->getBackBufferWidth() && Window.bottom <= Device->getBackBufferHeight()))
        return;
    // Quads still waiting for the old back buffer go there first, so that they are kept with it.
    flushVertices();
    Device->growBackBuffer(Window.right, Window.bottom);
    PresentParameters.BackBufferWidth = Device->getBackBufferWidth();
    PresentParameters.BackBufferHeight = Device->getBackBufferHeight();
}

void CSurfaceDX9::createTexture(std::unique_ptr<CD3DTexture9>* Texture, int Width, int Height, bool RenderTarget,
                                PROGRAM_ERROR Failure) {
    if (Device->createTexture(Width, Height, RenderTarget, Texture) != D3D_OK) throw Failure;
    SurfaceMemory[CreatedSurfaceCount] = 1;
    ++CreatedSurfaceCount;
}

void CSurfaceDX9::createDevice() {
    if (Direct3DCreate9 == nullptr && !LoadDirect3D9()) throw FATAL_GRAPHICS_ENGINE;
    Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (Direct3D == nullptr) throw FATAL_GRAPHICS_ENGINE;
    TD3DCaps Caps;
    if (Direct3D->getDeviceCaps(&Caps) != D3D_OK) throw FATAL_GRAPHICS_ENGINE;
    const unsigned Flags =
        (Caps.VertexProcessingCaps != 0 ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING) |
        D3DCREATE_FPU_PRESERVE;
    PresentParameters = TD3DPresentParameters();
    PresentParameters.Windowed = ViewMode == WINDOWED_MODE;
    PresentParameters.DeviceWindow = hWindow;
    if (ViewMode == WINDOWED_MODE) {
        // The whole desktop, so that the window can grow without a new device; present shows the client's part.
        GetDesktopSize(hWindow, &PresentParameters.BackBufferWidth, &PresentParameters.BackBufferHeight);
    } else {
        PresentParameters.BackBufferWidth = DisplayMode.Width;
        PresentParameters.BackBufferHeight = DisplayMode.Height;
        PresentParameters.RefreshRate = DisplayMode.RefreshRate;
    }
    const TD3DResult Result = Direct3D->createDevice(hWindow, Flags, PresentParameters, &Device);
    if (Result == D3DERR_DEVICELOST) throw FATAL_LOST_WHILE_CREATING;
    if (Result != D3D_OK || Device == nullptr) throw FATAL_GRAPHICS_ENGINE;
    KeepFreedHeapForScenes(true);
    CurrentTargetSurface = -1;
    CurrentTextureSurface = -1;
    curVertex = 0;
    if (FrameClipped) Device->setScissorRect(&FrameClip);
}

bool CSurfaceDX9::createSurfaces() try {
    CHECK_AS(DirectDraw != nullptr, "DirectDraw!=NULL");
    CHECK_AS(Direct3D == nullptr, "Direct3D==NULL");
    CHECK_AS(Surface9[PRIMARY_SURFACE] == nullptr, "Surface9[PRIMARY_SURFACE]==NULL");
    CHECK_AS(Surface9[SCREEN_SURFACE] == nullptr, "Surface9[SCREEN_SURFACE]==NULL");
    CHECK_AS(Surface9[TEMP_SURFACE] == nullptr, "Surface9[TEMP_SURFACE]==NULL");
    CHECK_AS(Surface9[CACHE_SURFACE] == nullptr, "Surface9[CACHE_SURFACE]==NULL");
    CHECK_AS(Surface9[AUTOMAP_SURFACE] == nullptr, "Surface9[AUTOMAP_SURFACE]==NULL");
    CHECK_AS(Surface9[SPRITE_SURFACE] == nullptr, "Surface9[SPRITE_SURFACE]==NULL");
    CHECK_AS(ViewMode == WINDOWED_MODE || ViewMode == FULLSCREEN_MODE,
             "ViewMode==WINDOWED_MODE || ViewMode==FULLSCREEN_MODE", ViewMode);
    CreatedSurfaceCount = 0;
    TDisplayMode Desktop;
    TDDPixelFormat Format;
    DirectDraw->getDisplayMode(&Desktop, &Format);
    if (Format.BitsPerPixel < MINIMUM_DESKTOP_BITS) throw FATAL_COLOUR_DEPTH;
    createDevice();
    setAntialiasing(Preferences.Antialiasing);
    // Without blending no copy could draw; an engine without its textures must not be left behind.
    if (Device->setAlphaBlendEnable(true) != D3D_OK || Device->setSourceBlendAlpha() != D3D_OK ||
        Device->setDestinationBlendInverseAlpha() != D3D_OK) {
        releaseSurfaces();
        throw FATAL_GRAPHICS_ENGINE;
    }
    LightVertexBuffer = std::make_unique<CD3DVertexBuffer9>(LIGHT_BUFFER_VERTICES);

    createTexture(&Surface9[PRIMARY_SURFACE], Rect[TEMP_SURFACE].right, Rect[TEMP_SURFACE].bottom, true,
                  FATAL_NO_TEXTURE_PRIMARY);
    colorFill(PRIMARY_SURFACE, Edges(0, 0, Rect[TEMP_SURFACE].right, Rect[TEMP_SURFACE].bottom), OPAQUE_RED);
    createTexture(&AutomapUploadTexture, AUTOMAP_UPLOAD_SIZE, AUTOMAP_UPLOAD_SIZE, false, FATAL_NO_TEXTURE_PRIMARY);
    const PROGRAM_ERROR Failures[] = {FATAL_NO_TEXTURE_PRIMARY, FATAL_NO_STRETCH_SURFACE, FATAL_NO_CACHE_SURFACE,
                                      FATAL_NO_AUTOMAP_SURFACE};
    for (int Number = TEMP_SURFACE; Number <= AUTOMAP_SURFACE; ++Number)
        createTexture(&Surface9[Number], Rect[Number].right, Rect[Number].bottom, true,
                      Failures[Number - TEMP_SURFACE]);
    NumberOfSpriteSurfaces = 0;
    for (int Number = SPRITE_SURFACE; Number < NUMBER_OF_SURFACES_DX9; ++Number) {
        createTexture(&Surface9[Number], Rect[Number].right, Rect[Number].bottom, false, FATAL_NO_SPRITE_SURFACE);
        ++NumberOfSpriteSurfaces;
    }
    Lost = false;
    noteSurfacesMade();
    return true;
}
PASS_ON()

void CSurfaceDX9::releaseSurfaces() try {
    if (DirectDraw == nullptr) return;
    AutomapUploadTexture.reset();
    LightVertexBuffer.reset();
    for (int Number = 0; Number < NUMBER_OF_SURFACES_DX9; ++Number) {
        Surface9[Number].reset();
        SurfaceMemory[Number] = 0;
    }
    NumberOfSpriteSurfaces = 0;
    // Quads still waiting were meant for the device that goes now.
    curVertex = 0;
    CurrentTargetSurface = CurrentTextureSurface = -1;
    LitPictureExchanged = false;
    Device.reset();
    Direct3D.reset();
    KeepFreedHeapForScenes(false);
    ViewMode = NO_VIEW_MODE;
}
PASS_ON()

void CSurfaceDX9::restoreSurfaces(int, const TDisplayMode*) try {
    if (Device == nullptr || Device->testCooperativeLevel() != D3DERR_DEVICENOTRESET) {
        Lost = false;
        return;
    }
    Lost = true;
    Device->reset(PresentParameters);
    releaseSurfaces();
    InitSurfaces();
}
PASS_ON()

int CSurfaceDX9::getDisplayModes(TDisplayMode** Modes) try {
    return handOutDisplayModes(UsableDisplayModes(DirectDraw.get()), Modes);
}
PASS_ON()

void CSurfaceDX9::getSurfaceRect(int Surface, TRect* Result) try {
    CHECK_AS(In(Surface, 0, NUMBER_OF_SURFACES_DX9 - 1), "In(Surface,0,NUMBER_OF_SURFACES_DX9-1) [bug0000290]",
             Surface);
    const TEdgeRect& Edge = Rect[Surface];
    *Result = {Edge.left, Edge.top, Edge.right - Edge.left, Edge.bottom - Edge.top};
}
PASS_ON(Surface)

void CSurfaceDX9::setSurfaceRect(int Surface, int X, int Y, int Width, int Height) try {
    CheckSurfaceNumber(Surface);
    if (Surface != PRIMARY_SURFACE) Rect[Surface] = Edges(X, Y, Width, Height);
}
PASS_ON(Surface)

int CSurfaceDX9::getSurfaceMemory(int Surface) try {
    CheckSurfaceNumber(Surface);
    return SurfaceMemory[Surface];
}
PASS_ON(Surface)

void CSurfaceDX9::presentWholeNext() {
    if (Device != nullptr) Device->markWindowStale();
}

void CSurfaceDX9::presentFrame() try {
    if (ViewMode == NO_VIEW_MODE) return;
    waitForNextFrame();
    const TEdgeRect& Screen = Rect[SCREEN_SURFACE];
    publishFrameCounters(Screen.right, Screen.bottom, SCREEN_BITS_PER_PIXEL);
    flushVertices();
    if (Device != nullptr) {
        const TEdgeRect Shown{0, 0, std::min(Screen.right, Device->getBackBufferWidth()),
                              std::min(Screen.bottom, Device->getBackBufferHeight())};
        Device->present(Shown);
    }
    ++DrawOperationCount;
    DrawnPixelCount +=
        (WindowScreenRect.right - WindowScreenRect.left) * (WindowScreenRect.bottom - WindowScreenRect.top);
}
PASS_ON()

void CSurfaceDX9::readValues(int Surface, TRect Area, std::vector<std::uint32_t>* Values) try {
    CheckSurfaceNumber(Surface);
    Values->assign(static_cast<std::size_t>(std::max(0, Area.width)) * std::max(0, Area.height), 0);
    CD3DTexture9* Texture = Surface == SCREEN_SURFACE ? nullptr : Surface9[Surface].get();
    if (Values->empty() || Device == nullptr || (Surface != SCREEN_SURFACE && Texture == nullptr)) return;
    flushVertices();
    if (Device->readTexture(Texture, Edges(Area), Values->data()) != D3D_OK)
        std::fill(Values->begin(), Values->end(), 0);
}
PASS_ON(Surface)

void CSurfaceDX9::readPixels(int Surface, TRect Area, std::vector<TColor>& Pixels) {
    readValues(Surface, Area, &ReadBackValues);
    Pixels.resize(ReadBackValues.size());
    std::transform(ReadBackValues.begin(), ReadBackValues.end(), Pixels.begin(), [](std::uint32_t Value) {
        return TColor(static_cast<int>(Value >> 16 & 0xFF), static_cast<int>(Value >> 8 & 0xFF),
                      static_cast<int>(Value & 0xFF));
    });
}

std::uint32_t CSurfaceDX9::readValue(int Surface, int X, int Y) {
    std::vector<std::uint32_t> Values;
    readValues(Surface, {X, Y, 1, 1}, &Values);
    return Values.front();
}
