#include "graphics/dx9/tile_hashes.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint64_t UNKNOWN_SEED = 0x6A09E667F3BCC908ull;
// Beyond this many separate changed areas the drawing takes one area around them all.
constexpr std::size_t MAX_CHANGED_AREAS = 8;

std::uint64_t UnknownCount = 0;

bool Overlap(const TEdgeRect& A, const TEdgeRect& B) {
    return A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom;
}

TEdgeRect Around(const TEdgeRect& A, const TEdgeRect& B) {
    return {std::min(A.left, B.left), std::min(A.top, B.top), std::max(A.right, B.right), std::max(A.bottom, B.bottom)};
}
}  // namespace

std::uint64_t MixHash(std::uint64_t Hash, std::uint64_t Value) {
    // The finaliser of splitmix64 over the pair: order matters, and one changed bit changes half the result.
    std::uint64_t Mixed = Hash + 0x9E3779B97F4A7C15ull + Value * 0xD6E8FEB86659FD93ull;
    Mixed = (Mixed ^ (Mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    Mixed = (Mixed ^ (Mixed >> 27)) * 0x94D049BB133111EBull;
    return Mixed ^ (Mixed >> 31);
}

std::uint64_t UnknownContentHash() { return MixHash(UNKNOWN_SEED, ++UnknownCount); }

void TTileHashes::resize(int NewWidth, int NewHeight) {
    Width = std::max(NewWidth, 0);
    Height = std::max(NewHeight, 0);
    Columns = (Width + HASH_TILE_SIZE - 1) / HASH_TILE_SIZE;
    Rows = (Height + HASH_TILE_SIZE - 1) / HASH_TILE_SIZE;
    const std::size_t Tiles = static_cast<std::size_t>(Columns) * Rows;
    Current.resize(Tiles);
    Pending.resize(Tiles);
    Read.assign(Tiles, 0);
    forget();
}

void TTileHashes::forget() {
    for (std::size_t Tile = 0; Tile < Current.size(); ++Tile) Current[Tile] = Pending[Tile] = UnknownContentHash();
    std::fill(Read.begin(), Read.end(), 0);
}

TTileHashes::TTileRange TTileHashes::tilesUnder(const TEdgeRect& Area) const {
    const int Left = std::max(Area.left, 0), Top = std::max(Area.top, 0);
    const int Right = std::min(Area.right, Width), Bottom = std::min(Area.bottom, Height);
    if (Left >= Right || Top >= Bottom) return {};
    return {Left / HASH_TILE_SIZE, (Right - 1) / HASH_TILE_SIZE, Top / HASH_TILE_SIZE, (Bottom - 1) / HASH_TILE_SIZE};
}

TEdgeRect TTileHashes::tileArea(int Column, int Row) const {
    return {Column * HASH_TILE_SIZE, Row * HASH_TILE_SIZE, std::min((Column + 1) * HASH_TILE_SIZE, Width),
            std::min((Row + 1) * HASH_TILE_SIZE, Height)};
}

std::uint64_t TTileHashes::readArea(std::uint64_t Hash, const TEdgeRect& Area) {
    const TTileRange Range = tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            Hash = MixHash(Hash, Pending[index(Column, Row)]);
            Read[index(Column, Row)] = 1;
        }
    return Hash;
}

bool TTileHashes::readUnder(const TEdgeRect& Area) const {
    const TTileRange Range = tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column)
            if (Read[index(Column, Row)] != 0) return true;
    return false;
}

void TTileHashes::hashPixels(const TEdgeRect& Area, const std::uint32_t* Pixels) {
    const TTileRange Range = tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Tile = tileArea(Column, Row);
            std::uint64_t Hash = UNKNOWN_SEED;
            for (int Y = Tile.top; Y < Tile.bottom; ++Y) {
                const std::uint32_t* Pixel = Pixels + static_cast<std::size_t>(Y) * Width + Tile.left;
                for (int X = Tile.left; X + 1 < Tile.right; X += 2, Pixel += 2) {
                    std::uint64_t Pair = 0;
                    std::memcpy(&Pair, Pixel, sizeof(Pair));
                    Hash = MixHash(Hash, Pair);
                }
                if ((Tile.right - Tile.left) % 2 != 0) Hash = MixHash(Hash, *Pixel);
            }
            Current[index(Column, Row)] = Pending[index(Column, Row)] = Hash;
        }
}

std::vector<TEdgeRect> TTileHashes::changedAreas() const {
    std::vector<TEdgeRect> Areas;
    // One area per run of changed tiles in a row, grown into the areas of the rows above that it overlaps.
    for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column < Columns; ++Column) {
            if (Pending[index(Column, Row)] == Current[index(Column, Row)]) continue;
            int Last = Column;
            while (Last + 1 < Columns && Pending[index(Last + 1, Row)] != Current[index(Last + 1, Row)]) ++Last;
            TEdgeRect Run = tileArea(Column, Row);
            Run.right = tileArea(Last, Row).right;
            Areas.push_back(Run);
            Column = Last;
        }
    // Areas that touch or overlap become one, until none does: the drawing goes over each area once.
    for (bool Merged = true; Merged;) {
        Merged = false;
        for (std::size_t First = 0; First < Areas.size() && !Merged; ++First)
            for (std::size_t Second = First + 1; Second < Areas.size() && !Merged; ++Second) {
                const TEdgeRect& A = Areas[First];
                const TEdgeRect Grown{A.left - 1, A.top - 1, A.right + 1, A.bottom + 1};
                if (!Overlap(Grown, Areas[Second])) continue;
                Areas[First] = Around(A, Areas[Second]);
                Areas.erase(Areas.begin() + static_cast<long>(Second));
                Merged = true;
            }
    }
    if (Areas.size() > MAX_CHANGED_AREAS) {
        TEdgeRect All = Areas.front();
        for (const TEdgeRect& Area : Areas) All = Around(All, Area);
        Areas.assign(1, All);
    }
    return Areas;
}

void TTileHashes::commit() {
    Current = Pending;
    std::fill(Read.begin(), Read.end(), 0);
}
