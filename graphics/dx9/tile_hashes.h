// Fingerprints of what a texture's 16 x 16 tiles hold, so that drawing that repeats what a tile already shows can be
// left out. A tile's fingerprint follows every operation that reaches it: an operation that sets each of the tile's
// pixels whatever they held (a fill, an exact copy, the light over the whole work surface) starts it anew, any other
// folds its own description (and that of the pixels it reads) into it. Two equal fingerprints thus name equal pixels,
// while a tile whose history is unknown never matches anything.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

constexpr int HASH_TILE_SIZE = 16;

std::uint64_t MixHash(std::uint64_t Hash, std::uint64_t Value);
// A value no content and no other call gives: the fingerprint of pixels nobody can describe.
std::uint64_t UnknownContentHash();

class TTileHashes {
public:
    // Every tile of a Width x Height texture unknown.
    void resize(int Width, int Height);
    // Every tile unknown, as after drawing nobody recorded.
    void forget();
    int width() const { return Width; }
    int height() const { return Height; }

    // The tiles under Area (pixel edges), cut to the texture; empty when it lies outside.
    struct TTileRange {
        int FirstColumn = 0, LastColumn = -1, FirstRow = 0, LastRow = -1;
        bool empty() const { return LastColumn < FirstColumn || LastRow < FirstRow; }
    };
    TTileRange tilesUnder(const TEdgeRect& Area) const;
    TEdgeRect tileArea(int Column, int Row) const;
    // What the tile will hold once the recorded drawing is done.
    std::uint64_t& pending(int Column, int Row) { return Pending[index(Column, Row)]; }
    // Folds the pending fingerprints of the tiles under Area into Hash and notes that recorded drawing reads them.
    std::uint64_t readArea(std::uint64_t Hash, const TEdgeRect& Area);
    // Whether recorded drawing reads a tile under Area: writing there first would change what it reads.
    bool readUnder(const TEdgeRect& Area) const;
    // Fingerprints Area from the pixels themselves (a dynamic texture after an upload; Pixels is the whole texture,
    // Width pixels a row): every tile under Area is hashed whole, now and pending alike.
    void hashPixels(const TEdgeRect& Area, const std::uint32_t* Pixels);
    // The tiles whose drawing changed, as rectangles that do not overlap (pixels, inside the texture).
    std::vector<TEdgeRect> changedAreas() const;
    // The recorded drawing is done: the pending fingerprints are what the tiles hold, nothing reads them any more.
    void commit();

private:
    int index(int Column, int Row) const { return Row * Columns + Column; }

    int Width = 0, Height = 0;
    int Columns = 0, Rows = 0;
    std::vector<std::uint64_t> Current;  // what the tiles hold
    std::vector<std::uint64_t> Pending;  // what they will hold after the recorded drawing
    std::vector<std::uint8_t> Read;      // read by recorded drawing
};
