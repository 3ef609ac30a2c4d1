#include "graphics/dx9/tile_hashes.h"

#include <algorithm>

namespace {
constexpr std::uint64_t UNKNOWN_SEED = 0x6A09E667F3BCC908ull;
// Beyond this many separate changed areas the drawing takes one area around them all.
constexpr std::size_t MAX_CHANGED_AREAS = 8;

// Marks the start of a fingerprint that what a tile held before has no part in.
constexpr std::uint64_t SET_MARK = 0x1F83D9ABFB41BD6Bull;

std::uint64_t UnknownCount = 0;

constexpr std::uint64_t ALL_SET = ~std::uint64_t{0};
static_assert(HASH_TILE_SIZE == 64, "a tile's row of pixels is one 64-bit word");

// The bits of the columns from First up to Last (not included) of a tile's row.
std::uint64_t RowBits(int First, int Last) {
    if (First >= Last) return 0;
    const std::uint64_t Run = Last - First == 64 ? ALL_SET : (std::uint64_t{1} << (Last - First)) - 1u;
    return Run << First;
}

constexpr TTileAlpha ALL_KNOWN{ALL_SET, ALL_SET};
constexpr int ALPHA_BLOCKS = HASH_TILE_SIZE / ALPHA_BLOCK_SIZE;
static_assert(ALPHA_BLOCKS * ALPHA_BLOCKS == 64, "a tile's blocks are one 64-bit word");

// The blocks from FirstColumn to LastColumn and FirstRow to LastRow (all included) of a tile.
std::uint64_t BlockBits(int FirstColumn, int LastColumn, int FirstRow, int LastRow) {
    if (FirstColumn > LastColumn || FirstRow > LastRow) return 0;
    const std::uint64_t Row = ((std::uint64_t{1} << (LastColumn - FirstColumn + 1)) - 1u) << FirstColumn;
    std::uint64_t Bits = 0;
    for (int BlockRow = FirstRow; BlockRow <= LastRow; ++BlockRow) Bits |= Row << (BlockRow * ALPHA_BLOCKS);
    return Bits;
}

// What is known of the blocks Mask of Alpha.
std::uint8_t KnownOf(const TTileAlpha& Alpha, std::uint64_t Mask) {
    return static_cast<std::uint8_t>(((Alpha.Opaque & Mask) == Mask ? TILE_OPAQUE : 0) |
                                     ((Alpha.Binary & Mask) == Mask ? TILE_BINARY_ALPHA : 0));
}

// The blocks Mask were drawn with alpha known to be Drawn. Blending with the source's alpha (source alpha times
// itself plus the target's times its inverse) keeps opaque pixels opaque and either-or alpha either-or only where
// the source's alpha is either-or itself; drawing without blending leaves the source's alpha.
void DrawBlocks(TTileAlpha& Alpha, std::uint64_t Mask, std::uint8_t Drawn, bool Blended) {
    if (Blended ? (Drawn & TILE_BINARY_ALPHA) == 0 : (Drawn & TILE_OPAQUE) == 0) Alpha.Opaque &= ~Mask;
    if ((Drawn & TILE_BINARY_ALPHA) == 0) Alpha.Binary &= ~Mask;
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

std::uint64_t HashOfArea(const TEdgeRect& Area) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(Area.left)) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(Area.top)) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(Area.right)) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(Area.bottom)) << 48;
}

void TTileHashes::resize(int NewWidth, int NewHeight) {
    Width = std::max(NewWidth, 0);
    Height = std::max(NewHeight, 0);
    Columns = (Width + HASH_TILE_SIZE - 1) / HASH_TILE_SIZE;
    Rows = (Height + HASH_TILE_SIZE - 1) / HASH_TILE_SIZE;
    const std::size_t Tiles = static_cast<std::size_t>(Columns) * Rows;
    Current.resize(Tiles);
    Pending.resize(Tiles);
    Read.assign(Tiles, 0);
    CurrentAlpha.resize(Tiles);
    PendingAlpha.resize(Tiles);
    Recording.assign(Tiles, {});
    Touched.clear();
    LastReplacing.assign(Tiles, 0);
    forget();
}

void TTileHashes::forget() {
    for (std::size_t Tile = 0; Tile < Current.size(); ++Tile) Current[Tile] = Pending[Tile] = UnknownContentHash();
    std::fill(Read.begin(), Read.end(), 0);
    std::fill(CurrentAlpha.begin(), CurrentAlpha.end(), TTileAlpha{});
    std::fill(PendingAlpha.begin(), PendingAlpha.end(), TTileAlpha{});
    for (const int Tile : Touched) Recording[static_cast<std::size_t>(Tile)] = {};
    Touched.clear();
    std::fill(LastReplacing.begin(), LastReplacing.end(), 0);
}

TTileHashes::TRecordingOfTile& TTileHashes::recordingOf(int Column, int Row, const TEdgeRect& Drawable) {
    TRecordingOfTile& Of = Recording[static_cast<std::size_t>(index(Column, Row))];
    if (Of.State == UNTOUCHED) {
        Of.State = RECORDING;
        Of.Drawable = Drawable;
        const TEdgeRect Tile = tileArea(Column, Row);
        const TEdgeRect Inside = Intersection(Tile, Drawable);
        Of.Fresh = MixHash(UNKNOWN_SEED ^ SET_MARK, 0);
        Of.FreshAlpha = ALL_KNOWN;
        // Outside the drawable part nothing can change: those pixels count as set, and the part is in the fingerprint.
        if (Inside != Tile) Of.Fresh = MixHash(Of.Fresh, HashOfArea(Inside));
        if (Inside == Tile && Tile.right - Tile.left == HASH_TILE_SIZE && Tile.bottom - Tile.top == HASH_TILE_SIZE) {
            std::fill(std::begin(Of.SetRows), std::end(Of.SetRows), std::uint64_t{0});
        } else {
            // A tile at the texture's edge is smaller; what it lacks counts as set already.
            const std::uint64_t Outside = ~RowBits(Inside.left - Tile.left, Inside.right - Tile.left);
            for (int Y = 0; Y < HASH_TILE_SIZE; ++Y)
                Of.SetRows[Y] = Tile.top + Y >= Inside.top && Tile.top + Y < Inside.bottom ? Outside : ALL_SET;
        }
        Touched.push_back(index(Column, Row));
    } else if (Of.Drawable != Drawable) {
        Of.State = MIXED_CLIPS;
    }
    return Of;
}

void TTileHashes::fold(int Column, int Row, std::uint64_t Value, const TEdgeRect& Drawable, bool Replaces) {
    TRecordingOfTile& Of = recordingOf(Column, Row, Drawable);
    Of.Replacing = Of.Replacing && Replaces;
    Pending[index(Column, Row)] = FoldHash(Pending[index(Column, Row)], Value);
    Of.Fresh = FoldHash(Of.Fresh, Value);
}

void TTileHashes::set(const TEdgeRect& Area, const TEdgeRect& Drawable) {
    const TEdgeRect Reached = Intersection(Area, Drawable);
    const TTileRange Range = tilesUnder(Reached);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Tile = tileArea(Column, Row);
            TRecordingOfTile& Of = recordingOf(Column, Row, Drawable);
            // What follows decides the alpha of the blocks set whole; blocks the area or the clip cuts keep pixels
            // outside it and stay as known as they were.
            const std::uint64_t Covered = blocksCovered(Column, Row, Reached);
            PendingAlpha[index(Column, Row)].Opaque |= Covered;
            PendingAlpha[index(Column, Row)].Binary |= Covered;
            Of.FreshAlpha.Opaque |= Covered;
            Of.FreshAlpha.Binary |= Covered;
            const TEdgeRect Inside = Intersection(Tile, Drawable);
            if (Contains(Area, Inside)) {
                std::uint64_t Start = MixHash(UNKNOWN_SEED ^ SET_MARK, 0);
                if (Inside != Tile) Start = MixHash(Start, HashOfArea(Inside));
                Pending[index(Column, Row)] = Of.Fresh = Start;
                Of.Replacing = true;  // what was drawn before is gone
                Of.FreshAlpha = ALL_KNOWN;
                std::fill(std::begin(Of.SetRows), std::end(Of.SetRows), ALL_SET);
            } else {
                // The pixels set count towards a tile that pieces of the recording set whole between them.
                const TEdgeRect Part = Intersection(Tile, Reached);
                const std::uint64_t Bits = RowBits(Part.left - Tile.left, Part.right - Tile.left);
                for (int Y = Part.top; Y < Part.bottom; ++Y) Of.SetRows[Y - Tile.top] |= Bits;
            }
        }
}

std::uint64_t TTileHashes::blocksReached(int Column, int Row, const TEdgeRect& Piece) const {
    const TEdgeRect Tile = tileArea(Column, Row);
    const TEdgeRect Part = Intersection(Piece, Tile);
    if (Empty(Part)) return 0;
    return BlockBits((Part.left - Tile.left) / ALPHA_BLOCK_SIZE, (Part.right - 1 - Tile.left) / ALPHA_BLOCK_SIZE,
                     (Part.top - Tile.top) / ALPHA_BLOCK_SIZE, (Part.bottom - 1 - Tile.top) / ALPHA_BLOCK_SIZE);
}

std::uint64_t TTileHashes::blocksCovered(int Column, int Row, const TEdgeRect& Piece) const {
    const TEdgeRect Tile = tileArea(Column, Row);
    const TEdgeRect Part = Intersection(Piece, Tile);
    if (Empty(Part)) return 0;
    // A block at the texture's edge ends there: the edge covers its far side.
    const auto First = [](int Start) { return (Start + ALPHA_BLOCK_SIZE - 1) / ALPHA_BLOCK_SIZE; };
    const auto Last = [](int End, int TileEnd) {
        return End == TileEnd ? (End - 1) / ALPHA_BLOCK_SIZE : End / ALPHA_BLOCK_SIZE - 1;
    };
    return BlockBits(First(Part.left - Tile.left), Last(Part.right - Tile.left, Tile.right - Tile.left),
                     First(Part.top - Tile.top), Last(Part.bottom - Tile.top, Tile.bottom - Tile.top));
}

void TTileHashes::drawAlpha(int Column, int Row, const TEdgeRect& Piece, std::uint8_t Drawn, bool Blended) {
    const std::uint64_t Reached = blocksReached(Column, Row, Piece);
    DrawBlocks(PendingAlpha[index(Column, Row)], Reached, Drawn, Blended);
    TRecordingOfTile& Of = Recording[static_cast<std::size_t>(index(Column, Row))];
    if (Of.State != UNTOUCHED) DrawBlocks(Of.FreshAlpha, Reached, Drawn, Blended);
}

void TTileHashes::copyAlpha(int Column, int Row, const TEdgeRect& Piece, const TTileHashes& From) {
    const TTileAlpha& Source = From.PendingAlpha[static_cast<std::size_t>(From.index(Column, Row))];
    const std::uint64_t Covered = blocksCovered(Column, Row, Piece);
    const std::uint64_t Reached = blocksReached(Column, Row, Piece);
    // Blocks copied whole take the source's knowledge; the others know what both halves have in common.
    const auto Copy = [&](TTileAlpha& Alpha) {
        Alpha.Opaque = (Alpha.Opaque & ~Covered) | (Source.Opaque & Covered);
        Alpha.Binary = (Alpha.Binary & ~Covered) | (Source.Binary & Covered);
        Alpha.Opaque &= Source.Opaque | ~Reached;
        Alpha.Binary &= Source.Binary | ~Reached;
    };
    Copy(PendingAlpha[index(Column, Row)]);
    TRecordingOfTile& Of = Recording[static_cast<std::size_t>(index(Column, Row))];
    if (Of.State != UNTOUCHED) Copy(Of.FreshAlpha);
}

void TTileHashes::settle() {
    for (const int Tile : Touched) {
        const TRecordingOfTile& Of = Recording[static_cast<std::size_t>(Tile)];
        if (Of.State != RECORDING) continue;
        const auto Index = static_cast<std::size_t>(Tile);
        if (std::all_of(std::begin(Of.SetRows), std::end(Of.SetRows),
                        [](std::uint64_t Bits) { return Bits == ALL_SET; })) {
            Pending[Index] = Of.Fresh;
            // The blocks the recording could reach whole hold only what it drew; both what is known from it and
            // what is known from before and since holds.
            const std::uint64_t Inside = blocksCovered(Tile % Columns, Tile / Columns, Of.Drawable);
            PendingAlpha[Index].Opaque |= Of.FreshAlpha.Opaque & Inside;
            PendingAlpha[Index].Binary |= Of.FreshAlpha.Binary & Inside;
        } else if (Of.Replacing && !Of.PartDone && LastReplacing[Index] == Of.Fresh) {
            // The same replacements over what they made last time leave it as it is; not once some of them were
            // done over it, which may have changed what the rest would only have repeated.
            Pending[Index] = Current[Index];
            PendingAlpha[Index].Opaque |= CurrentAlpha[Index].Opaque;
            PendingAlpha[Index].Binary |= CurrentAlpha[Index].Binary;
        }
    }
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

std::uint64_t TTileHashes::readArea(std::uint64_t Hash, const TEdgeRect& Area, std::uint8_t* Alpha) {
    std::uint8_t Known = TILE_SOLID;
    const TTileRange Range = tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            Hash = FoldHash(Hash, Pending[index(Column, Row)]);
            Read[index(Column, Row)] = 1;
            if (Alpha != nullptr) Known &= KnownOf(PendingAlpha[index(Column, Row)], blocksReached(Column, Row, Area));
        }
    if (Alpha != nullptr) *Alpha = Known;
    return Hash;
}

std::uint8_t TTileHashes::alphaUnder(const TEdgeRect& Area) const {
    std::uint8_t Known = TILE_SOLID;
    const TTileRange Range = tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow && Known != 0; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column)
            Known &= KnownOf(PendingAlpha[index(Column, Row)], blocksReached(Column, Row, Area));
    return Known;
}

bool TTileHashes::readUnder(const TEdgeRect& Area) const {
    const TTileRange Range = tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column)
            if (Read[index(Column, Row)] != 0) return true;
    return false;
}

void TTileHashes::forgetReads() { std::fill(Read.begin(), Read.end(), 0); }

void TTileHashes::hashPixels(const TEdgeRect& Area, const std::uint32_t* Pixels) {
    const TTileRange Range = tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Tile = tileArea(Column, Row);
            const TEdgeRect Part = Intersection(Tile, Area);
            // One multiply a pixel in four lanes, so that the multiplies need not wait for each other; only the
            // pixels written are looked at.
            std::uint64_t Hash = MixHash(UNKNOWN_SEED, HashOfArea(Part));
            bool Opaque = true, Binary = true;
            for (int Y = Part.top; Y < Part.bottom; ++Y) {
                const std::uint32_t* Pixel = Pixels + static_cast<std::size_t>(Y) * Width + Part.left;
                std::uint64_t Lanes[4] = {1, 2, 3, 4};
                std::uint32_t AllAlpha = 0xFF000000u;
                std::uint32_t Between = 0;  // bits of alphas that are neither 0 nor 255
                for (int X = Part.left; X < Part.right; ++X, ++Pixel) {
                    AllAlpha &= *Pixel;
                    Between |= ((*Pixel >> 24) + 1) & 0xFE;
                    std::uint64_t& Lane = Lanes[(X - Part.left) & 3];
                    Lane = (Lane ^ *Pixel) * 0x9E3779B97F4A7C15ull;
                    Lane ^= Lane >> 29;
                }
                Opaque = Opaque && (AllAlpha & 0xFF000000u) == 0xFF000000u;
                Binary = Binary && Between == 0;
                for (const std::uint64_t Lane : Lanes) Hash = MixHash(Hash, Lane);
            }
            const auto Index = static_cast<std::size_t>(index(Column, Row));
            // A tile written whole is named by its pixels alone; one written in part by what it held and the part.
            const bool Whole = Part == Tile;
            Current[Index] = Pending[Index] = Whole ? Hash : FoldHash(Current[Index], Hash);
            // The blocks written whole know what the written pixels are; those written in part keep what both share.
            TTileAlpha& Alpha = CurrentAlpha[Index];
            const std::uint64_t Covered = blocksCovered(Column, Row, Part);
            const std::uint64_t Reached = blocksReached(Column, Row, Part);
            Alpha.Opaque = Opaque ? Alpha.Opaque | Covered : Alpha.Opaque & ~Reached;
            Alpha.Binary = Binary ? Alpha.Binary | Covered : Alpha.Binary & ~Reached;
            PendingAlpha[Index] = Alpha;
            LastReplacing[Index] = 0;
        }
}

void TTileHashes::markBlank() {
    constexpr std::uint64_t BLANK_SEED = 0x5BE0CD19137E2179ull;
    for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column < Columns; ++Column) {
            // Tiles at the edges are smaller: their size is in the fingerprint.
            const TEdgeRect Tile = tileArea(Column, Row);
            const auto Index = static_cast<std::size_t>(index(Column, Row));
            Current[Index] = Pending[Index] =
                MixHash(BLANK_SEED, HashOfArea({0, 0, Tile.right - Tile.left, Tile.bottom - Tile.top}));
            CurrentAlpha[Index] = PendingAlpha[Index] = TTileAlpha{0, ALL_SET};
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
                if (Empty(Intersection(Grown, Areas[Second]))) continue;
                Areas[First] = Enclosing(A, Areas[Second]);
                Areas.erase(Areas.begin() + static_cast<long>(Second));
                Merged = true;
            }
    }
    if (Areas.size() > MAX_CHANGED_AREAS) {
        TEdgeRect All = Areas.front();
        for (const TEdgeRect& Area : Areas) All = Enclosing(All, Area);
        Areas.assign(1, All);
    }
    return Areas;
}

void TTileHashes::commit(bool KeepReads) {
    Current = Pending;
    CurrentAlpha = PendingAlpha;
    for (const int Tile : Touched) Recording[static_cast<std::size_t>(Tile)].PartDone = true;
    if (!KeepReads) std::fill(Read.begin(), Read.end(), 0);
}

void TTileHashes::endRecording() {
    for (const int Tile : Touched) {
        TRecordingOfTile& Of = Recording[static_cast<std::size_t>(Tile)];
        LastReplacing[static_cast<std::size_t>(Tile)] = Of.State == RECORDING && Of.Replacing ? Of.Fresh : 0;
        Of = {};
    }
    Touched.clear();
}
