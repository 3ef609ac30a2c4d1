// What the tile fingerprints know of alpha, block by block: only what drawing proves may count as known, as a
// blended picture taken as opaque would be drawn only once where drawing it again changes its pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/dx9/tile_hashes.h"

namespace {
// The cases count on tiles of 64 and blocks of 8 pixels: two columns and two rows of tiles, the
// last ones 36 wide and 6 high, with edge blocks 4 wide and 6 high.
constexpr int WIDTH = 100, HEIGHT = 70;  // the tiles at the right and bottom edges are smaller
const TEdgeRect WHOLE{0, 0, WIDTH, HEIGHT};

// A fill as the device records it: it sets its pixels, colour and alpha as they are.
void Fill(TTileHashes& Tiles, const TEdgeRect& Area, std::uint8_t Known, const TEdgeRect& Drawable = WHOLE) {
    // The part outside Drawable is never written, so it must not count as covered. With Area up to
    // 64 and Drawable up to 60, the block from 56 to 64 is cut and stays unknown.
    const TEdgeRect Filled = Intersection(Area, Drawable);
    Tiles.set(Filled, Drawable);
    const TTileHashes::TTileRange Range = Tiles.tilesUnder(Filled);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Part = Intersection(Filled, Tiles.tileArea(Column, Row));
            Tiles.fold(Column, Row, HashOfArea(Part), Drawable, true);
            // The last argument tells setting from blending: false here, as a fill replaces the
            // old alpha, so Known holds whatever lay there before.
            Tiles.drawAlpha(Column, Row, Part, Known, false);
        }
}

// A picture blended over Area whose alpha is known to be Drawn.
void Blend(TTileHashes& Tiles, const TEdgeRect& Area, std::uint8_t Drawn) {
    const TTileHashes::TTileRange Range = Tiles.tilesUnder(Area);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Part = Intersection(Area, Tiles.tileArea(Column, Row));
            // Where alpha is either nothing or full, drawing the same picture twice gives the same
            // pixels as once; with values between, each pass changes them. The flag passes on that
            // difference.
            Tiles.fold(Column, Row, HashOfArea(Part), WHOLE, (Drawn & TILE_BINARY_ALPHA) != 0);
            Tiles.drawAlpha(Column, Row, Part, Drawn, true);
        }
}

// Opaque pixels everywhere but one translucent one, if asked.
std::vector<std::uint32_t> Pixels(bool OneTranslucent) {
    std::vector<std::uint32_t> Made(static_cast<std::size_t>(WIDTH) * HEIGHT, 0xFF336699u);
    // The top byte is the alpha. The pixel lies at (20, 20), inside the area that the upload case
    // writes.
    if (OneTranslucent) Made[static_cast<std::size_t>(20) * WIDTH + 20] = 0x80336699u;
    return Made;
}

struct TAlphaCase {
    std::string Name;
    std::function<void(TTileHashes&)> Draw;
    std::vector<std::pair<TEdgeRect, std::uint8_t>> Known;  // area asked, what is known of it
};

TEST(TileAlpha, KnowsOnlyWhatDrawingProvesBlockByBlock) {
    // An area is known as well as its least known block, and a block it merely touches counts too.
    // The fill from 3 to 21 covers just the block from 8 to 16 whole in each direction, so asking
    // up to 24 gives 0. In the second case the block from 96 to 100 counts as whole because the
    // texture ends there, while asking from row 56 reaches a block that was not filled.
    const std::vector<TAlphaCase> Cases = {
        {"a fill knows the blocks it covers whole, not those it cuts",
         [](TTileHashes& Tiles) { Fill(Tiles, {3, 3, 21, 21}, TILE_SOLID); },
         {{{8, 8, 16, 16}, TILE_SOLID}, {{3, 3, 8, 8}, 0}, {{8, 8, 24, 16}, 0}, {{8, 16, 16, 24}, 0}}},
        {"blocks at the texture's edge end there",
         [](TTileHashes& Tiles) { Fill(Tiles, {64, 64, WIDTH, HEIGHT}, TILE_SOLID); },
         {{{96, 64, WIDTH, HEIGHT}, TILE_SOLID}, {{64, 64, WIDTH, HEIGHT}, TILE_SOLID}, {{64, 56, 72, 70}, 0}}},
        {"translucent blending loses the blocks it reaches",
         [](TTileHashes& Tiles) {
             Fill(Tiles, WHOLE, TILE_SOLID);
             // Lies within the block from 8 to 16, so that one is lost and its neighbour from 16
             // to 24 stays solid.
             Blend(Tiles, {10, 10, 12, 12}, 0);
         },
         {{{8, 8, 16, 16}, 0}, {{16, 8, 24, 16}, TILE_SOLID}, {{0, 0, 64, 64}, 0}, {{64, 0, WIDTH, HEIGHT}, TILE_SOLID}}},
        {"either-or alpha blended keeps what was known",
         [](TTileHashes& Tiles) {
             Fill(Tiles, WHOLE, TILE_SOLID);
             // Each pixel is either left alone or replaced by an opaque one, so a solid ground
             // stays solid.
             Blend(Tiles, {10, 10, 50, 50}, TILE_BINARY_ALPHA);
         },
         {{WHOLE, TILE_SOLID}}},
        {"a transparent fill is either-or, an opaque one over part of it opaque there",
         [](TTileHashes& Tiles) {
             Fill(Tiles, WHOLE, TILE_BINARY_ALPHA);
             // Solid is the stronger knowledge: an area over both kinds of block gives
             // TILE_BINARY_ALPHA.
             Fill(Tiles, {0, 0, 8, 8}, TILE_SOLID);
         },
         {{{0, 0, 8, 8}, TILE_SOLID}, {{0, 0, 9, 8}, TILE_BINARY_ALPHA}, {WHOLE, TILE_BINARY_ALPHA}}},
        {"pieces that set a tile between them know it whole once settled",
         [](TTileHashes& Tiles) {
             Fill(Tiles, {0, 0, 30, 64}, TILE_SOLID);
             Fill(Tiles, {30, 0, 64, 64}, TILE_SOLID);
             // The seam at 30 cuts the blocks from 24 to 32, which neither fill covers whole.
             // Settling finds the tile wholly set by solid pieces and so knows these blocks as
             // well.
             Tiles.settle();
         },
         {{{24, 0, 32, 8}, TILE_SOLID}, {{0, 0, 64, 64}, TILE_SOLID}, {{64, 0, WIDTH, 8}, 0}}},
        {"a clip keeps the blocks it cuts as unknown as they were",
         [](TTileHashes& Tiles) { Fill(Tiles, {0, 0, 64, 64}, TILE_SOLID, {0, 0, 60, 64}); },
         {{{48, 0, 56, 8}, TILE_SOLID}, {{56, 0, 64, 8}, 0}}},
        {"an upload knows what its pixels show, over the blank texture",
         [](TTileHashes& Tiles) {
             // A blank texture is known to be either-or, which is why the area from 12, reaching
             // into an unwritten block, gives that and not 0.
             Tiles.markBlank();
             const std::vector<std::uint32_t> Opaque = Pixels(false);
             Tiles.hashPixels({16, 16, 40, 40}, Opaque.data());
         },
         {{{16, 16, 40, 40}, TILE_SOLID}, {{12, 16, 40, 40}, TILE_BINARY_ALPHA}, {{0, 0, 8, 8}, TILE_BINARY_ALPHA}}},
        {"an upload with a translucent pixel knows nothing where it wrote",
         [](TTileHashes& Tiles) {
             Tiles.markBlank();
             const std::vector<std::uint32_t> Translucent = Pixels(true);
             // The upload is judged as a whole: the block at (32, 32) becomes unknown although the
             // translucent pixel lies in another one.
             Tiles.hashPixels({16, 16, 40, 40}, Translucent.data());
         },
         {{{32, 32, 40, 40}, 0}, {{0, 0, 16, 16}, TILE_BINARY_ALPHA}}},
    };
    for (const TAlphaCase& Case : Cases) {
        // A fresh object for each case, since knowledge builds up from one drawing to the next.
        TTileHashes Tiles;
        Tiles.resize(WIDTH, HEIGHT);
        Case.Draw(Tiles);
        for (const auto& [Area, Expected] : Case.Known)
            EXPECT_EQ(Tiles.alphaUnder(Area), Expected)
                << Case.Name << ": area " << Area.left << "," << Area.top << " to " << Area.right << "," << Area.bottom;
    }
}

TEST(TileAlpha, ACopyTakesTheSourcesKnowledgeOnlyForBlocksItCoversWhole) {
    TTileHashes From, To;
    From.resize(WIDTH, HEIGHT);
    To.resize(WIDTH, HEIGHT);
    Fill(From, WHOLE, TILE_SOLID);
    Blend(From, {40, 40, 41, 41}, 0);
    // Covers the blocks from 8 to 40 whole and those from 40 to 48 in part. The source's one
    // blended pixel at (40, 40) falls into such a partly covered block.
    const TEdgeRect Copied{8, 8, 44, 44};
    const TTileHashes::TTileRange Range = To.tilesUnder(Copied);
    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
        for (int Column = Range.FirstColumn; Column <= Range.LastColumn; ++Column) {
            const TEdgeRect Part = Intersection(Copied, To.tileArea(Column, Row));
            To.fold(Column, Row, HashOfArea(Part), WHOLE, true);
            // Takes the place of drawAlpha in Fill: what is known comes from the same place in the
            // source, not from a value the caller gives.
            To.copyAlpha(Column, Row, Part, From);
        }
    EXPECT_EQ(To.alphaUnder({8, 8, 40, 40}), TILE_SOLID);
    EXPECT_EQ(To.alphaUnder({40, 40, 44, 44}), 0);  // the translucent pixel came along
    EXPECT_EQ(To.alphaUnder({8, 8, 48, 16}), 0);    // the last block was copied in part over nothing known
}
}  // namespace
