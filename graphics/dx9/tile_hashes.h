// Fingerprints of what a texture's 64 x 64 tiles hold, so that drawing that repeats what a tile already shows can be
// left out. A tile's fingerprint follows every operation that reaches it: an operation that sets each of the tile's
// pixels whatever they held (a fill, an exact copy, the light over the whole work surface) starts it anew, any other
// folds its own description (and that of the pixels it reads) into it. Two equal fingerprints thus name equal pixels,
// while a tile whose history is unknown never matches anything.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

constexpr int HASH_TILE_SIZE = 64;
// What is known of an area's alpha: every pixel opaque; every pixel either opaque or fully transparent.
constexpr std::uint8_t TILE_OPAQUE = 1;
constexpr std::uint8_t TILE_BINARY_ALPHA = 2;
constexpr std::uint8_t TILE_SOLID = TILE_OPAQUE | TILE_BINARY_ALPHA;
// Alpha is known in blocks of 8 x 8 pixels, a bit a block (row by row) in each word: a cell of a cache texture
// redrawn on its own makes its alpha known again though the rest of its tile was drawn in other frames.
constexpr int ALPHA_BLOCK_SIZE = 8;
struct TTileAlpha {
    std::uint64_t Opaque = 0;
    std::uint64_t Binary = 0;
};

std::uint64_t MixHash(std::uint64_t Hash, std::uint64_t Value);
// A cheaper step for folding values that are fingerprints themselves into a running one: order still matters.
inline std::uint64_t FoldHash(std::uint64_t Hash, std::uint64_t Value) {
    Hash = (Hash ^ Value) * 0x9E3779B97F4A7C15ull;
    return Hash ^ (Hash >> 31);
}
// A value no content and no other call gives: the fingerprint of pixels nobody can describe.
std::uint64_t UnknownContentHash();
// The four edges of an area (each taken to 16 bits) as one value to fold into a fingerprint.
std::uint64_t HashOfArea(const TEdgeRect& Area);

class TTileHashes {
public:
    // Every tile of a Width x Height texture unknown.
    void resize(int Width, int Height);
    // Every tile unknown, as after drawing nobody recorded.
    void forget();

    // The tiles under Area (pixel edges), cut to the texture; empty when it lies outside.
    struct TTileRange {
        int FirstColumn = 0, LastColumn = -1, FirstRow = 0, LastRow = -1;
    };
    TTileRange tilesUnder(const TEdgeRect& Area) const;
    TEdgeRect tileArea(int Column, int Row) const;
    // Drawing described by Value reaches the tile, of which only the part inside Drawable can change. Replaces: each
    // pixel it reaches becomes a colour of its own or stays as it was (a fill, a copy, drawing with alpha that is
    // either opaque or transparent), so that doing it twice gives what doing it once gives.
    void fold(int Column, int Row, std::uint64_t Value, const TEdgeRect& Drawable, bool Replaces);
    // Drawing sets every pixel under Area whatever they held: the tiles whose drawable part lies wholly inside it
    // start their fingerprints anew, and the blocks inside it are known opaque until what follows says otherwise.
    // A tile whose drawable pixels this recording has all set shows only what the recording drew there, however
    // many pieces set it.
    void set(const TEdgeRect& Area, const TEdgeRect& Drawable);
    // Before the changed areas are worked out: tiles wholly set by the recording's pieces take the fingerprint of
    // the recording alone; a tile that the recording only replaced pixels of exactly as the last recording that
    // reached it did keeps what it holds.
    void settle();
    // The pixels of Piece (inside the tile) were drawn with alpha known to be Drawn (TILE_OPAQUE, TILE_BINARY_ALPHA),
    // blended with the source's alpha or not. Call after fold.
    void drawAlpha(int Column, int Row, const TEdgeRect& Piece, std::uint8_t Drawn, bool Blended);
    // Piece (inside the tile) was copied from the same place of From, whose tiles lie as these do.
    void copyAlpha(int Column, int Row, const TEdgeRect& Piece, const TTileHashes& From);
    // What all pixels under Area will be known to hold of alpha once the recorded drawing is done; all is known of no
    // pixel at all.
    std::uint8_t alphaUnder(const TEdgeRect& Area) const;
    // Folds the pending fingerprints of the tiles under Area into Hash and notes that recorded drawing reads them;
    // Alpha, if given, takes what is known of their alpha, as alphaUnder tells it.
    std::uint64_t readArea(std::uint64_t Hash, const TEdgeRect& Area, std::uint8_t* Alpha = nullptr);
    // Whether recorded drawing reads a tile under Area: writing there first would change what it reads.
    bool readUnder(const TEdgeRect& Area) const;
    // The drawing that read the tiles is done: none is read any more.
    void forgetReads();
    // Fingerprints Area from the pixels written there (a dynamic texture after an upload; Pixels is the whole
    // texture, Width pixels a row), now and pending alike: a tile written whole by its pixels, one written in part by
    // what it held and the pixels of the part.
    void hashPixels(const TEdgeRect& Area, const std::uint32_t* Pixels);
    // Every tile transparent black, as a new dynamic texture is.
    void markBlank();
    // The tiles whose drawing changed, as rectangles that do not overlap (pixels, inside the texture).
    std::vector<TEdgeRect> changedAreas() const;
    // The recorded drawing is done: the pending fingerprints are what the tiles hold. KeepReads: drawing that still
    // waits reads them. The recording goes on: what is drawn until endRecording counts as one recording with what was
    // done now, so that a frame whose drawing was done in several parts names its tiles as one done at once does.
    void commit(bool KeepReads);
    // The recording, done in full (call after commit), ends: the next drawing starts a new one.
    void endRecording();

private:
    int index(int Column, int Row) const { return Row * Columns + Column; }

    int Width = 0, Height = 0;
    int Columns = 0, Rows = 0;
    std::vector<std::uint64_t> Current;  // what the tiles hold
    std::vector<std::uint64_t> Pending;  // what they will hold after the recorded drawing
    std::vector<std::uint8_t> Read;      // read by recorded drawing
    std::vector<TTileAlpha> CurrentAlpha;
    std::vector<TTileAlpha> PendingAlpha;

    // What this recording did to each tile it reached: its own fingerprint, which pixels it set whatever they held
    // (a row of bits each), and the drawable part it started with; drawing under another clip makes it unusable.
    enum : std::uint8_t { UNTOUCHED, RECORDING, MIXED_CLIPS };
    struct TRecordingOfTile {
        std::uint8_t State = UNTOUCHED;
        bool Replacing = true;
        bool PartDone = false;  // part of it was done already: what the tile held before is gone from its pixels
        std::uint64_t Fresh = 0;
        TTileAlpha FreshAlpha;  // the alpha the recording alone leaves, known where it sets every pixel
        TEdgeRect Drawable;
        std::uint64_t SetRows[HASH_TILE_SIZE] = {};
    };
    TRecordingOfTile& recordingOf(int Column, int Row, const TEdgeRect& Drawable);
    // The blocks of the tile that Piece reaches, and those it covers whole.
    std::uint64_t blocksReached(int Column, int Row, const TEdgeRect& Piece) const;
    std::uint64_t blocksCovered(int Column, int Row, const TEdgeRect& Piece) const;
    std::vector<TRecordingOfTile> Recording;
    std::vector<int> Touched;  // tiles with a recording
    // Per tile: the fingerprint of the last recording that reached it, when that one only replaced pixels; 0: none.
    std::vector<std::uint64_t> LastReplacing;
};
