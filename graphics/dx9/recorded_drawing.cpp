// The device's drawing, recorded and done later only where it changes something.
//
// The map's picture is drawn anew for every frame, while from one frame to the next mostly a creature's step or
// phase changes a few of its pixels. The software rasteriser pays for every pixel drawn, so drawing is recorded with
// fingerprints of what it does to each tile of its target, and done when something reads the target (drawing from a
// texture, the present, a read-back): each target then draws only inside the areas whose fingerprints differ from
// what its tiles hold, and keeps the rest.
#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "graphics/dx9/direct3d9.h"

namespace {
constexpr std::uint64_t DRAW_SEED = 0x3C6EF372FE94F82Bull;
constexpr std::uint64_t FILL_SEED = 0xA54FF53A5F1D36F1ull;
constexpr std::uint64_t COPY_SEED = 0x510E527FADE682D1ull;
// Nearest and linear sampling read at most one texel beyond the coordinates' own.
constexpr int SAMPLING_MARGIN = 1;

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

// The texels of a Width x Height texture that a triangle samples for its pixels inside Area. Point sampling that moves
// one texel a pixel, with pixel centres well inside texels (a copy), reads exactly the texels under those pixels;
// anything else gets a texel's margin around what its coordinates reach.
TEdgeRect SampledArea(const TPlane (&Planes)[2], const float* Mapped, const TEdgeRect& Area, int Width, int Height,
                      bool Linear) {
    if (!Linear && !Planes[0].Flat && !Planes[1].Flat) {
        const int Sizes[2] = {Width, Height};
        const int Starts[2] = {Area.left, Area.top};
        int Shifts[2] = {};
        bool Exact = true;
        for (int Axis = 0; Axis < 2 && Exact; ++Axis) {
            const TPlane& Plane = Planes[Axis];
            const double Along = static_cast<double>(Axis == 0 ? Plane.PerX : Plane.PerY) * Sizes[Axis];
            const double Across = static_cast<double>(Axis == 0 ? Plane.PerY : Plane.PerX) * Sizes[Axis];
            // Where the centre of the area's first pixel samples, in texels.
            const double Texel =
                (static_cast<double>(Plane.Base) + Plane.PerX * (Area.left + 0.5) + Plane.PerY * (Area.top + 0.5)) *
                Sizes[Axis];
            const double Whole = std::floor(Texel), Fraction = Texel - Whole;
            Exact = std::fabs(Along - 1) < 1e-5 && std::fabs(Across) < 1e-6 && Fraction > 0.05 && Fraction < 0.95;
            Shifts[Axis] = static_cast<int>(Whole) - Starts[Axis];
        }
        if (Exact)
            return {Area.left + Shifts[0], Area.top + Shifts[1], Area.right + Shifts[0], Area.bottom + Shifts[1]};
    }
    TEdgeRect Read;
    SampledRange(Planes[0], Mapped, 0, Area, Width, &Read.left, &Read.right);
    SampledRange(Planes[1], Mapped, 1, Area, Height, &Read.top, &Read.bottom);
    return Read;
}

// Whether the corners of a second triangle lie on the planes of the first: the two map the texture as one.
bool OnPlanes(const TPlane (&Planes)[2], const float* Corners, const float* Mapped) {
    constexpr float SAME = 1e-4f;
    for (int Axis = 0; Axis < 2; ++Axis) {
        if (Planes[Axis].Flat) return false;
        for (int Corner = 0; Corner < 3; ++Corner) {
            const float Value = Planes[Axis].Base + Planes[Axis].PerX * Corners[2 * Corner] +
                                Planes[Axis].PerY * Corners[2 * Corner + 1];
            if (!(std::fabs(Value - Mapped[2 * Corner + Axis]) <= SAME)) return false;
        }
    }
    return true;
}

// The pixels an axis-aligned quad as the engine sends it covers (two triangles over the rectangle from top left to
// bottom right, as addTexturedQuad lays them out); false for anything else. Corners moved a little to keep the
// texture coordinates inside count with the narrower of their places.
bool QuadPixels(const float* Positions, TEdgeRect* Covered) {
    constexpr float SAME = 0.01f;
    const float Left = Positions[0], Top = Positions[1], Right = Positions[2], Bottom = Positions[5];
    const float Pattern[12] = {Left, Top, Right, Top, Right, Bottom, Right, Bottom, Left, Bottom, Left, Top};
    for (int Index = 0; Index < 12; ++Index)
        if (!(std::fabs(Positions[Index] - Pattern[Index]) <= SAME)) return false;
    const float Lefts[3] = {Positions[0], Positions[8], Positions[10]};
    const float Rights[3] = {Positions[2], Positions[4], Positions[6]};
    const float Tops[3] = {Positions[1], Positions[3], Positions[11]};
    const float Bottoms[3] = {Positions[5], Positions[7], Positions[9]};
    const auto Pixel = [](float Edge) {
        return static_cast<int>(
            std::clamp(std::ceil(Edge - 0.5f), static_cast<float>(INT_MIN / 2), static_cast<float>(INT_MAX / 2)));
    };
    // A pixel belongs to the quad when its centre lies on or right of the left edge and left of the right one.
    *Covered = {Pixel(*std::max_element(Lefts, Lefts + 3)), Pixel(*std::max_element(Tops, Tops + 3)),
                Pixel(*std::min_element(Rights, Rights + 3)), Pixel(*std::min_element(Bottoms, Bottoms + 3))};
    return !Empty(*Covered);
}
}  // namespace

void CD3DDevice9::setCoverHint(const TEdgeRect* Area) {
    CoverHint = Area != nullptr;
    if (CoverHint) CoverArea = *Area;
}

void CD3DDevice9::forgetContents() {
    flushRecorded();
    for (CD3DTexture9* Alive : Textures)
        if (Alive->RenderTarget) Alive->Tiles.forget();
    BackBufferTiles.forget();
}

bool CD3DDevice9::recordsFor(const CD3DTexture9* Drawn) const {
    return D3D9Machine.ChangedTilesOnly && (Drawn == nullptr || Drawn->RenderTarget);
}

TEdgeRect CD3DDevice9::drawableArea() const {
    if (Target != nullptr) return {0, 0, Target->Width, Target->Height};
    const TEdgeRect Whole{0, 0, Parameters.BackBufferWidth, Parameters.BackBufferHeight};
    return Scissor ? Intersection(Whole, ScissorArea) : Whole;
}

void CD3DDevice9::startRecord(TRecordedDraw* Made) const {
    Made->Target = Target;
    Made->Clipped = Target == nullptr && Scissor;
    if (Made->Clipped) Made->Clip = ScissorArea;
}

void CD3DDevice9::recordDraw(int Count, int Blend) {
    TTileHashes& Tiles = tilesOf(Target);
    const TEdgeRect Drawable = drawableArea();
    TEdgeRect Around{};
    for (int First = 0; First + 3 <= Count; First += 3)
        Around = Enclosing(Around, TrianglePixels(&Positions[2 * static_cast<std::size_t>(First)], Drawable));
    // Drawing over pixels that recorded drawing still has to read would change what it reads.
    if (Target != nullptr && Tiles.readUnder(Around)) flushReadersOf(Target);
    // Drawing from a texture that is drawn into: that drawing is done now, and the rasteriser works on it while
    // the frame goes on.
    if (Texture != nullptr && Texture != Target && Texture->RecordedWrites) flushRecordedFor(Texture);
    if (Target != nullptr) Target->RecordedWrites = true;
    const bool Covers = CoverHint;
    CoverHint = false;

    TRecordedDraw Made;
    Made.Kind = TRecordedDraw::DRAW;
    startRecord(&Made);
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

    const bool Blended = Blend != SDL_BLENDMODE_NONE;
    if (Covers) Tiles.set(CoverArea, Drawable);
    const std::uint64_t State = MixHash(MixHash(MixHash(DRAW_SEED, static_cast<std::uint32_t>(Blend)), Made.Linear),
                                        Texture != nullptr ? Texture->Serial : 0);
    // Quads as the engine sends them go as one: one fingerprint and one pass over their tiles.
    for (int First = 0; First + 3 <= Count;) {
        const float* Corners = &Positions[2 * static_cast<std::size_t>(First)];
        const float* Mapped = &Coordinates[2 * static_cast<std::size_t>(First)];
        const std::uint8_t* CornerColors = &Colors[4 * static_cast<std::size_t>(First)];
        TPlane Planes[2];
        if (Texture != nullptr)
            for (int Axis = 0; Axis < 2; ++Axis) Planes[Axis] = PlaneOf(Corners, Mapped, Axis);
        // Two triangles that map the texture as one (a quad, or two halves of a light quad) go as one.
        const bool Pair =
            First % 6 == 0 && First + 6 <= Count && (Texture == nullptr || OnPlanes(Planes, Corners + 6, Mapped + 6));
        TEdgeRect Quad;
        const bool IsQuad = Pair && QuadPixels(Corners, &Quad);
        const int Corners3 = Pair ? 6 : 3;
        First += Corners3;
        TEdgeRect Covered = TrianglePixels(Corners, Drawable);
        if (Pair) Covered = Enclosing(Covered, TrianglePixels(Corners + 6, Drawable));
        if (Empty(Covered)) continue;
        bool OpaqueCorners = true;
        for (int Corner = 0; Corner < Corners3; ++Corner)
            OpaqueCorners = OpaqueCorners && CornerColors[4 * Corner + 3] == 0xFF;
        // The alpha the pixels drawn are known to have, where they read Read of the texture.
        const auto DrawnAlpha = [&](std::uint8_t Read) {
            std::uint8_t Alpha = Texture != nullptr ? Read : TILE_SOLID;
            // Filtering between an opaque and a transparent texel gives alpha in between.
            if (Texture != nullptr && LinearFilter && (Alpha & TILE_OPAQUE) == 0) Alpha = 0;
            return OpaqueCorners ? Alpha : std::uint8_t{0};
        };
        // A quad that sets its pixels whatever they held (unblended, or an opaque picture blended) starts the tiles
        // it covers anew.
        if (IsQuad) {
            bool Sets = !Blended;
            if (!Sets && Texture != nullptr) {
                const TEdgeRect Read = SampledArea(Planes, Mapped, Quad, Texture->Width, Texture->Height, LinearFilter);
                Sets = (DrawnAlpha(Texture->Tiles.alphaUnder(Read)) & TILE_OPAQUE) != 0;
            } else if (!Sets) {
                Sets = OpaqueCorners;
            }
            if (Sets) Tiles.set(Quad, Drawable);
        }
        std::uint64_t Shape = State;
        for (int Index = 0; Index < 2 * Corners3; Index += 2) {
            std::uint64_t Place = 0, Coordinate = 0;
            std::memcpy(&Place, Corners + Index, sizeof(Place));
            std::memcpy(&Coordinate, Mapped + Index, sizeof(Coordinate));
            Shape = MixHash(MixHash(Shape, Place), Coordinate);
        }
        for (int Corner = 0; Corner < Corners3; ++Corner) {
            std::uint32_t Color = 0;
            std::memcpy(&Color, CornerColors + 4 * Corner, sizeof(Color));
            Shape = MixHash(Shape, Color);
        }
        const TTileHashes::TTileRange Range = Tiles.tilesUnder(Covered);
        for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
            for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
                const TEdgeRect Tile = Tiles.tileArea(Column, Row);
                std::uint64_t Hash = Shape;
                // Where the clip cuts the tile, what is drawn there depends on it.
                if (Made.Clipped && !Contains(Made.Clip, Tile)) Hash = MixHash(Hash, HashOfArea(Made.Clip));
                std::uint8_t ReadAlpha = TILE_SOLID;
                if (Texture != nullptr) {
                    // What the pixels in this tile read: the source's tiles under their coordinates.
                    const TEdgeRect Read = SampledArea(Planes, Mapped, Intersection(Covered, Tile), Texture->Width,
                                                       Texture->Height, LinearFilter);
                    Hash = Texture->Tiles.readArea(Hash, Read, &ReadAlpha);
                }
                const std::uint8_t Drawn = DrawnAlpha(ReadAlpha);
                Tiles.fold(Column, Row, Hash, Drawable, !Blended || (Drawn & TILE_BINARY_ALPHA) != 0);
                Tiles.drawAlpha(Column, Row, Intersection(Covered, Tile), Drawn, Blended);
            }
    }
}

void CD3DDevice9::recordFill(const TEdgeRect& Area, std::uint32_t Color) {
    TTileHashes& Tiles = tilesOf(Target);
    const TEdgeRect Drawable = drawableArea();
    const TEdgeRect Filled = Intersection(Area, Drawable);
    if (Empty(Filled)) return;
    if (Target != nullptr && Tiles.readUnder(Filled)) flushReadersOf(Target);
    if (Target != nullptr) Target->RecordedWrites = true;
    TRecordedDraw Made;
    Made.Kind = TRecordedDraw::FILL;
    startRecord(&Made);
    Made.Area = Filled;
    Made.Color = Color;
    Recorded.push_back(Made);
    // A fill writes colour and alpha as they are: the tiles it covers whole show only the fill.
    Tiles.set(Filled, Drawable);
    const std::uint32_t Alpha = Color >> 24;
    const std::uint8_t Known = Alpha == 0xFF ? TILE_SOLID : Alpha == 0 ? TILE_BINARY_ALPHA : 0;
    const TTileHashes::TTileRange Range = Tiles.tilesUnder(Filled);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Part = Intersection(Filled, Tiles.tileArea(Column, Row));
            Tiles.fold(Column, Row, MixHash(MixHash(FILL_SEED, Color), HashOfArea(Part)), Drawable, true);
            Tiles.drawAlpha(Column, Row, Part, Known, false);
        }
}

void CD3DDevice9::recordCopy(CD3DTexture9* From, const TEdgeRect& Area, CD3DTexture9* To) {
    TTileHashes& Tiles = To->Tiles;
    if (Tiles.readUnder(Area)) flushReadersOf(To);
    if (From->RecordedWrites) flushRecordedFor(From);
    To->RecordedWrites = true;
    TRecordedDraw Made;
    Made.Kind = TRecordedDraw::COPY;
    Made.Target = To;
    Made.Source = From;
    Made.Area = Area;
    Recorded.push_back(Made);
    // A copy takes colour and alpha as they are, from the same place of the other texture.
    const TEdgeRect Whole{0, 0, To->Width, To->Height};
    Tiles.set(Area, Whole);
    const TTileHashes::TTileRange Range = Tiles.tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Part = Intersection(Area, Tiles.tileArea(Column, Row));
            const std::uint64_t Hash = MixHash(MixHash(COPY_SEED, From->Serial), HashOfArea(Part));
            Tiles.fold(Column, Row, From->Tiles.readArea(Hash, Part), Whole, true);
            Tiles.copyAlpha(Column, Row, Part, From->Tiles);
        }
}

void CD3DDevice9::flushRecordedFor(CD3DTexture9* Source) { flushRecordedWithWhatItReads({Source}); }

// The textures' drawing, and before it that of the textures it reads, as far as they are drawn into. The rest may
// wait: it reads nothing drawn after it, as drawing over what recorded drawing reads is never recorded behind it,
// and nothing of it is read by what is done now.
void CD3DDevice9::flushRecordedWithWhatItReads(std::vector<const CD3DTexture9*> Needed) {
    for (std::size_t Index = 0; Index < Needed.size(); ++Index)
        for (const TRecordedDraw& Made : Recorded)
            if (Made.Target == Needed[Index] && Made.Source != nullptr && Made.Source->RecordedWrites &&
                std::find(Needed.begin(), Needed.end(), Made.Source) == Needed.end())
                Needed.push_back(Made.Source);
    flushRecorded(&Needed);
}

void CD3DDevice9::endRecordings() {
    for (CD3DTexture9* Alive : Textures) Alive->Tiles.endRecording();
    BackBufferTiles.endRecording();
}

void CD3DDevice9::flushReadersOf(CD3DTexture9* Written) {
    std::vector<const CD3DTexture9*> Needed;
    for (const TRecordedDraw& Made : Recorded) {
        if (Made.Source != Written) continue;
        // The back buffer's drawing is done only with all the rest.
        if (Made.Target == nullptr) {
            flushRecorded();
            return;
        }
        if (std::find(Needed.begin(), Needed.end(), Made.Target) == Needed.end()) Needed.push_back(Made.Target);
    }
    if (!Needed.empty()) flushRecordedWithWhatItReads(std::move(Needed));
    // Nothing that waits reads it now.
    Written->Tiles.forgetReads();
}

void CD3DDevice9::flushRecorded(const std::vector<const CD3DTexture9*>* Only) {
    if (Recorded.empty()) return;
    std::vector<TRecordedDraw> Drawing, Kept;
    for (const TRecordedDraw& Made : Recorded) {
        const bool Waits = Only != nullptr && (Made.Target == nullptr ||
                                               std::find(Only->begin(), Only->end(), Made.Target) == Only->end());
        (Waits ? Kept : Drawing).push_back(Made);
    }
    Recorded.clear();
    if (Lost) {
        // A lost device draws nothing: what the targets hold is unknown from now on.
        for (const TRecordedDraw& Made : Drawing) tilesOf(Made.Target).forget();
    } else {
        for (const TRecordedDraw& Made : Drawing) changedAreasOf(Made.Target).clear();
        for (const TRecordedDraw& Made : Drawing) {
            std::vector<TEdgeRect>& Changed = changedAreasOf(Made.Target);
            if (!Changed.empty()) continue;
            TTileHashes& Tiles = tilesOf(Made.Target);
            Tiles.settle();
            Changed = Tiles.changedAreas();
            // An empty list would be worked out again for each draw: mark a target that changed nowhere.
            if (Changed.empty()) Changed.push_back({});
        }
        for (const TRecordedDraw& Made : Drawing)
            for (const TEdgeRect& Changed : changedAreasOf(Made.Target)) {
                const TEdgeRect Part = Intersection(Changed, Made.Area);
                if (!Empty(Part)) replay(Made, Part);
            }
    }
    for (const TRecordedDraw& Made : Drawing)
        if (Made.Target != nullptr) Made.Target->RecordedWrites = false;
    // Only the targets done take what they now hold; what waiting drawing reads stays marked.
    for (CD3DTexture9* Alive : Textures)
        if (Only == nullptr || std::find(Only->begin(), Only->end(), Alive) != Only->end())
            Alive->Tiles.commit(!Kept.empty());
    if (Kept.empty()) {
        if (Only == nullptr) BackBufferTiles.commit(false);
        RecordedPositions.clear();
        RecordedCoordinates.clear();
        RecordedColors.clear();
    } else {
        // The waiting draws keep their vertices, moved to the start of the arrays, which keep their room.
        std::size_t KeptVertices = 0;
        for (TRecordedDraw& Made : Kept) {
            if (Made.Kind != TRecordedDraw::DRAW) continue;
            const std::size_t First = Made.FirstVertex, Count = static_cast<std::size_t>(Made.Count);
            // Each draw moves towards the start, never over vertices still to be moved.
            std::copy(RecordedPositions.begin() + static_cast<long>(2 * First),
                      RecordedPositions.begin() + static_cast<long>(2 * (First + Count)),
                      RecordedPositions.begin() + static_cast<long>(2 * KeptVertices));
            std::copy(RecordedCoordinates.begin() + static_cast<long>(2 * First),
                      RecordedCoordinates.begin() + static_cast<long>(2 * (First + Count)),
                      RecordedCoordinates.begin() + static_cast<long>(2 * KeptVertices));
            std::copy(RecordedColors.begin() + static_cast<long>(4 * First),
                      RecordedColors.begin() + static_cast<long>(4 * (First + Count)),
                      RecordedColors.begin() + static_cast<long>(4 * KeptVertices));
            Made.FirstVertex = KeptVertices;
            KeptVertices += Count;
        }
        RecordedPositions.resize(2 * KeptVertices);
        RecordedCoordinates.resize(2 * KeptVertices);
        RecordedColors.resize(4 * KeptVertices);
        Recorded.swap(Kept);
    }
    SDL_RenderSetClipRect(Renderer, nullptr);
    bindTarget(Target);
}

void CD3DDevice9::replay(const TRecordedDraw& Made, const TEdgeRect& Area) {
    SDL_SetRenderTarget(Renderer, Made.Target != nullptr ? Made.Target->Texture.get() : BackBuffer.get());
    if (Made.Target == nullptr) noteDrawn(Area);
    const SDL_Rect Clip = SDLArea(Area);
    SDL_RenderSetClipRect(Renderer, &Clip);
    if (Made.Kind == TRecordedDraw::FILL) {
        SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(Renderer, static_cast<Uint8>(Made.Color >> 16), static_cast<Uint8>(Made.Color >> 8),
                               static_cast<Uint8>(Made.Color), static_cast<Uint8>(Made.Color >> 24));
        // A fill of the whole target is a clear, which the renderer does without drawing; its clear passes over
        // the clip, so only a fill of the whole target may take it.
        const TEdgeRect Whole = Made.Target != nullptr
                                    ? TEdgeRect{0, 0, Made.Target->Width, Made.Target->Height}
                                    : TEdgeRect{0, 0, Parameters.BackBufferWidth, Parameters.BackBufferHeight};
        if (Area == Whole) {
            // The rasteriser clears a whole texture without drawing, but under a clip it draws.
            SDL_RenderSetClipRect(Renderer, nullptr);
            SDL_RenderClear(Renderer);
        } else
            SDL_RenderFillRect(Renderer, &Clip);
        return;
    }
    if (Made.Kind == TRecordedDraw::COPY) {
        copyPixels(Made.Source, Area, Made.Target);
        return;
    }
    // Only the triangles that reach the area go to the renderer; over all of the draw's area, all of them.
    const float* DrawnPositions = &RecordedPositions[2 * Made.FirstVertex];
    const float* DrawnCoordinates = &RecordedCoordinates[2 * Made.FirstVertex];
    const std::uint8_t* DrawnColors = &RecordedColors[4 * Made.FirstVertex];
    int DrawnCount = Made.Count;
    if (Area != Made.Area) {
        ReplayPositions.clear();
        ReplayCoordinates.clear();
        ReplayColors.clear();
        for (int First = 0; First + 3 <= Made.Count; First += 3) {
            if (Empty(TrianglePixels(DrawnPositions + 2 * First, Area))) continue;
            ReplayPositions.insert(ReplayPositions.end(), DrawnPositions + 2 * First, DrawnPositions + 2 * First + 6);
            ReplayCoordinates.insert(ReplayCoordinates.end(), DrawnCoordinates + 2 * First,
                                     DrawnCoordinates + 2 * First + 6);
            ReplayColors.insert(ReplayColors.end(), DrawnColors + 4 * First, DrawnColors + 4 * First + 12);
        }
        DrawnPositions = ReplayPositions.data();
        DrawnCoordinates = ReplayCoordinates.data();
        DrawnColors = ReplayColors.data();
        DrawnCount = static_cast<int>(ReplayColors.size() / 4);
    }
    if (DrawnCount == 0) return;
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
    SDL_RenderGeometryRaw(Renderer, Bound, DrawnPositions, 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(DrawnColors), 4, DrawnCoordinates, 2 * sizeof(float),
                          DrawnCount, nullptr, 0, 0);
}
