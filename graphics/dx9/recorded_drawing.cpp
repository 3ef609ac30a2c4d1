// The device's drawing into render-target textures, recorded and done later only where it changes something.
//
// The map's picture is drawn anew for every frame, while from one frame to the next mostly a creature's step or
// phase changes a few of its pixels. The software rasteriser pays for every pixel drawn, so drawing into a texture
// is recorded with fingerprints of what it does to each tile, and done when something reads the texture: each target
// then draws only inside the areas whose fingerprints differ from what its tiles hold, and keeps the rest.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "graphics/dx9/direct3d9.h"

namespace {
constexpr std::uint64_t DRAW_SEED = 0x3C6EF372FE94F82Bull;
constexpr std::uint64_t FILL_SEED = 0xA54FF53A5F1D36F1ull;
constexpr std::uint64_t COPY_SEED = 0x510E527FADE682D1ull;
constexpr std::uint64_t SET_SEED = 0x9B05688C2B3E6C1Full;
// Nearest and linear sampling read at most one texel beyond the coordinates' own.
constexpr int SAMPLING_MARGIN = 1;

std::uint64_t FloatBits(float Value) {
    std::uint32_t Bits = 0;
    std::memcpy(&Bits, &Value, sizeof(Bits));
    return Bits;
}

std::uint64_t AreaBits(const TEdgeRect& Area) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(Area.left)) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(Area.top)) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(Area.right)) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(Area.bottom)) << 48;
}

bool Contains(const TEdgeRect& Outer, const TEdgeRect& Inner) {
    return Outer.left <= Inner.left && Outer.top <= Inner.top && Outer.right >= Inner.right &&
           Outer.bottom >= Inner.bottom;
}

SDL_Rect SDLArea(const TEdgeRect& Area) {
    return {Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top};
}

// The pixels whose centres a triangle (renderer coordinates: pixel X spans X to X + 1) can cover, cut to Bounds.
TEdgeRect TrianglePixels(const float* Positions, const TEdgeRect& Bounds) {
    const float Left = std::min({Positions[0], Positions[2], Positions[4]});
    const float Right = std::max({Positions[0], Positions[2], Positions[4]});
    const float Top = std::min({Positions[1], Positions[3], Positions[5]});
    const float Bottom = std::max({Positions[1], Positions[3], Positions[5]});
    if (!(Left <= Right && Top <= Bottom)) return {};  // not a number: nothing can be promised, so nothing covered
    const auto Edge = [](float Value, bool Up) {
        const float Rounded = Up ? std::ceil(Value) : std::floor(Value);
        return static_cast<int>(std::clamp(Rounded, static_cast<float>(INT_MIN / 2), static_cast<float>(INT_MAX / 2)));
    };
    return Intersection({Edge(Left, false), Edge(Top, false), Edge(Right, true), Edge(Bottom, true)}, Bounds);
}

// A texture coordinate across a triangle as a plane: Value = Base + PerX * x + PerY * y.
struct TPlane {
    float Base = 0, PerX = 0, PerY = 0;
    bool Flat = false;  // the triangle has no area: take the range of its corners instead
};

TPlane PlaneOf(const float* Positions, const float* Coordinates, int Axis) {
    const float D1X = Positions[2] - Positions[0], D1Y = Positions[3] - Positions[1];
    const float D2X = Positions[4] - Positions[0], D2Y = Positions[5] - Positions[1];
    const float Determinant = D1X * D2Y - D2X * D1Y;
    TPlane Plane;
    if (!(std::fabs(Determinant) > 1e-6f)) {
        Plane.Flat = true;
        return Plane;
    }
    const float Change1 = Coordinates[2 + Axis] - Coordinates[Axis];
    const float Change2 = Coordinates[4 + Axis] - Coordinates[Axis];
    Plane.PerX = (Change1 * D2Y - Change2 * D1Y) / Determinant;
    Plane.PerY = (D1X * Change2 - D2X * Change1) / Determinant;
    Plane.Base = Coordinates[Axis] - Plane.PerX * Positions[0] - Plane.PerY * Positions[1];
    return Plane;
}

// The texels a triangle can sample for its pixels inside Area, with the sampling's margin, on a Size-texel axis.
void SampledRange(const TPlane& Plane, const float* Coordinates, int Axis, const TEdgeRect& Area, int Size, int* First,
                  int* Last) {
    float Low = 0, High = 0;
    if (Plane.Flat) {
        Low = std::min({Coordinates[Axis], Coordinates[2 + Axis], Coordinates[4 + Axis]});
        High = std::max({Coordinates[Axis], Coordinates[2 + Axis], Coordinates[4 + Axis]});
    } else {
        const float Xs[2] = {static_cast<float>(Area.left), static_cast<float>(Area.right)};
        const float Ys[2] = {static_cast<float>(Area.top), static_cast<float>(Area.bottom)};
        Low = High = Plane.Base + Plane.PerX * Xs[0] + Plane.PerY * Ys[0];
        for (const float X : Xs)
            for (const float Y : Ys) {
                const float Value = Plane.Base + Plane.PerX * X + Plane.PerY * Y;
                Low = std::min(Low, Value);
                High = std::max(High, Value);
            }
    }
    Low = std::clamp(Low, 0.0f, 1.0f);
    High = std::clamp(High, 0.0f, 1.0f);
    *First = static_cast<int>(std::floor(Low * static_cast<float>(Size))) - SAMPLING_MARGIN;
    *Last = static_cast<int>(std::ceil(High * static_cast<float>(Size))) + SAMPLING_MARGIN;
}

// Starts the fingerprints of the tiles wholly inside Set anew: what they held before no longer shows.
void SetTiles(TTileHashes& Tiles, const TEdgeRect& Set) {
    const TTileHashes::TTileRange Range = Tiles.tilesUnder(Set);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column)
            if (Contains(Set, Tiles.tileArea(Column, Row))) Tiles.pending(Column, Row) = SET_SEED;
}
}  // namespace

void CD3DDevice9::setCoverHint(const TEdgeRect* Area) {
    CoverHint = Area != nullptr;
    if (CoverHint) CoverArea = *Area;
}

bool CD3DDevice9::recordsFor(const CD3DTexture9* Drawn) const {
    return D3D9Machine.ChangedTilesOnly && Drawn != nullptr && Drawn->RenderTarget;
}

void CD3DDevice9::recordDraw(int Count, int Blend) {
    CD3DTexture9* Drawn = Target;
    TTileHashes& Tiles = Drawn->Tiles;
    const TEdgeRect Whole{0, 0, Drawn->Width, Drawn->Height};
    TEdgeRect Around{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int First = 0; First + 3 <= Count; First += 3) {
        const TEdgeRect Covered = TrianglePixels(&Positions[2 * static_cast<std::size_t>(First)], Whole);
        if (Empty(Covered)) continue;
        Around = {std::min(Around.left, Covered.left), std::min(Around.top, Covered.top),
                  std::max(Around.right, Covered.right), std::max(Around.bottom, Covered.bottom)};
    }
    if (Empty(Around)) Around = {};
    // Drawing over pixels that recorded drawing still has to read would change what it reads.
    if (Tiles.readUnder(Around)) flushRecorded();
    const bool Covers = CoverHint;
    CoverHint = false;

    TRecordedDraw Made;
    Made.Kind = TRecordedDraw::DRAW;
    Made.Target = Drawn;
    Made.Source = Texture;
    Made.Blend = Blend;
    Made.Linear = LinearFilter;
    Made.Area = Around;
    Made.FirstVertex = RecordedColors.size() / 4;
    Made.Count = Count;
    RecordedPositions.insert(RecordedPositions.end(), Positions.begin(), Positions.begin() + 2 * Count);
    RecordedCoordinates.insert(RecordedCoordinates.end(), Coordinates.begin(), Coordinates.begin() + 2 * Count);
    RecordedColors.insert(RecordedColors.end(), Colors.begin(), Colors.begin() + 4 * Count);
    Recorded.push_back(Made);

    if (Covers) SetTiles(Tiles, Intersection(CoverArea, Whole));
    std::uint64_t State = MixHash(MixHash(MixHash(DRAW_SEED, static_cast<std::uint32_t>(Blend)), Made.Linear),
                                  Texture != nullptr ? Texture->Serial : 0);
    for (int First = 0; First + 3 <= Count; First += 3) {
        const float* Corners = &Positions[2 * static_cast<std::size_t>(First)];
        const float* Mapped = &Coordinates[2 * static_cast<std::size_t>(First)];
        const TEdgeRect Covered = TrianglePixels(Corners, Whole);
        if (Empty(Covered)) continue;
        std::uint64_t Triangle = State;
        for (int Index = 0; Index < 6; ++Index)
            Triangle = MixHash(MixHash(Triangle, FloatBits(Corners[Index])), FloatBits(Mapped[Index]));
        std::uint32_t CornerColors[3];
        std::memcpy(CornerColors, &Colors[4 * static_cast<std::size_t>(First)], sizeof(CornerColors));
        for (const std::uint32_t Color : CornerColors) Triangle = MixHash(Triangle, Color);
        TPlane Planes[2];
        if (Texture != nullptr)
            for (int Axis = 0; Axis < 2; ++Axis) Planes[Axis] = PlaneOf(Corners, Mapped, Axis);
        const TTileHashes::TTileRange Range = Tiles.tilesUnder(Covered);
        for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
            for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
                std::uint64_t Hash = MixHash(Tiles.pending(Column, Row), Triangle);
                if (Texture != nullptr) {
                    // What the triangle's pixels in this tile read: the source's tiles under their coordinates.
                    const TEdgeRect Part = Intersection(Covered, Tiles.tileArea(Column, Row));
                    TEdgeRect Read;
                    SampledRange(Planes[0], Mapped, 0, Part, Texture->Width, &Read.left, &Read.right);
                    SampledRange(Planes[1], Mapped, 1, Part, Texture->Height, &Read.top, &Read.bottom);
                    Hash = Texture->Tiles.readArea(Hash, Read);
                }
                Tiles.pending(Column, Row) = Hash;
            }
    }
}

void CD3DDevice9::recordFill(const TEdgeRect& Area, std::uint32_t Color) {
    TTileHashes& Tiles = Target->Tiles;
    const TEdgeRect Filled = Intersection(Area, {0, 0, Target->Width, Target->Height});
    if (Empty(Filled)) return;
    if (Tiles.readUnder(Filled)) flushRecorded();
    TRecordedDraw Made;
    Made.Kind = TRecordedDraw::FILL;
    Made.Target = Target;
    Made.Area = Filled;
    Made.Color = Color;
    Recorded.push_back(Made);
    // A fill writes colour and alpha as they are: the tiles it covers whole show only the fill.
    SetTiles(Tiles, Filled);
    const TTileHashes::TTileRange Range = Tiles.tilesUnder(Filled);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Part = Intersection(Filled, Tiles.tileArea(Column, Row));
            Tiles.pending(Column, Row) =
                MixHash(MixHash(MixHash(Tiles.pending(Column, Row), FILL_SEED), Color), AreaBits(Part));
        }
}

void CD3DDevice9::recordCopy(CD3DTexture9* From, const TEdgeRect& Area, CD3DTexture9* To) {
    TTileHashes& Tiles = To->Tiles;
    if (Tiles.readUnder(Area)) flushRecorded();
    TRecordedDraw Made;
    Made.Kind = TRecordedDraw::COPY;
    Made.Target = To;
    Made.Source = From;
    Made.Area = Area;
    Recorded.push_back(Made);
    // A copy takes colour and alpha as they are, from the same place of the other texture.
    SetTiles(Tiles, Area);
    const TTileHashes::TTileRange Range = Tiles.tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Part = Intersection(Area, Tiles.tileArea(Column, Row));
            const std::uint64_t Hash =
                MixHash(MixHash(MixHash(Tiles.pending(Column, Row), COPY_SEED), From->Serial), AreaBits(Part));
            Tiles.pending(Column, Row) = From->Tiles.readArea(Hash, Part);
        }
}

void CD3DDevice9::flushRecorded() {
    if (Recorded.empty()) return;
    std::vector<TRecordedDraw> Drawing;
    Drawing.swap(Recorded);
    if (Lost) {
        // A lost device draws nothing: what the targets hold is unknown from now on.
        for (const TRecordedDraw& Made : Drawing) Made.Target->Tiles.forget();
    } else {
        for (const TRecordedDraw& Made : Drawing) Made.Target->ChangedAreas.clear();
        for (const TRecordedDraw& Made : Drawing)
            if (Made.Target->ChangedAreas.empty()) {
                Made.Target->ChangedAreas = Made.Target->Tiles.changedAreas();
                // An empty list would be worked out again for each draw: mark a target that changed nowhere.
                if (Made.Target->ChangedAreas.empty()) Made.Target->ChangedAreas.push_back({});
            }
        for (const TRecordedDraw& Made : Drawing)
            for (const TEdgeRect& Changed : Made.Target->ChangedAreas) {
                const TEdgeRect Part = Intersection(Changed, Made.Area);
                if (!Empty(Part)) replay(Made, Part);
            }
    }
    for (CD3DTexture9* Alive : Textures) Alive->Tiles.commit();
    RecordedPositions.clear();
    RecordedCoordinates.clear();
    RecordedColors.clear();
    SDL_RenderSetClipRect(Renderer, nullptr);
    bindTarget(Target);
}

void CD3DDevice9::replay(const TRecordedDraw& Made, const TEdgeRect& Area) {
    SDL_SetRenderTarget(Renderer, Made.Target->Texture.get());
    const SDL_Rect Clip = SDLArea(Area);
    SDL_RenderSetClipRect(Renderer, &Clip);
    if (Made.Kind == TRecordedDraw::FILL) {
        SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(Renderer, static_cast<Uint8>(Made.Color >> 16), static_cast<Uint8>(Made.Color >> 8),
                               static_cast<Uint8>(Made.Color), static_cast<Uint8>(Made.Color >> 24));
        SDL_RenderFillRect(Renderer, &Clip);
        return;
    }
    if (Made.Kind == TRecordedDraw::COPY) {
        copyPixels(Made.Source, Area, Made.Target);
        return;
    }
    // Only the triangles that reach the area go to the renderer.
    ReplayPositions.clear();
    ReplayCoordinates.clear();
    ReplayColors.clear();
    for (int First = 0; First + 3 <= Made.Count; First += 3) {
        const std::size_t Vertex = Made.FirstVertex + static_cast<std::size_t>(First);
        if (Empty(TrianglePixels(&RecordedPositions[2 * Vertex], Area))) continue;
        ReplayPositions.insert(ReplayPositions.end(), &RecordedPositions[2 * Vertex],
                               &RecordedPositions[2 * Vertex] + 6);
        ReplayCoordinates.insert(ReplayCoordinates.end(), &RecordedCoordinates[2 * Vertex],
                                 &RecordedCoordinates[2 * Vertex] + 6);
        ReplayColors.insert(ReplayColors.end(), &RecordedColors[4 * Vertex], &RecordedColors[4 * Vertex] + 12);
    }
    if (ReplayColors.empty()) return;
    SDL_Texture* Bound = Made.Source != nullptr ? Made.Source->Texture.get() : nullptr;
    if (Bound != nullptr) {
        if (Made.Source->Linear != Made.Linear) {
            // The renderer applies a filter at once, so draws still queued must not see the new one.
            SDL_RenderFlush(Renderer);
            SDL_SetTextureScaleMode(Bound, Made.Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            Made.Source->Linear = Made.Linear;
        }
        SDL_SetTextureBlendMode(Bound, static_cast<SDL_BlendMode>(Made.Blend));
    } else {
        SDL_SetRenderDrawBlendMode(Renderer, static_cast<SDL_BlendMode>(Made.Blend));
    }
    SDL_RenderGeometryRaw(Renderer, Bound, ReplayPositions.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(ReplayColors.data()), 4, ReplayCoordinates.data(),
                          2 * sizeof(float), static_cast<int>(ReplayColors.size() / 4), nullptr, 0, 0);
}
