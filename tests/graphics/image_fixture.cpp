/*
 * Builds on the graphics scene what tests of store pictures need: a private user folder, fixed
 * skin rectangles, and a clock that moves only when told to. Pictures are made from a seed, so a
 * test can work out the expected pixels again instead of storing them. Set-up and tear-down pass
 * the clock's last reading on through LastDrivenNanoseconds.
 */
#include "tests/graphics/image_fixture.h"

#include <lodepng.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "chat/ingame_shop.h"
#include "foundation/paths.h"
#include "graphics/image_provider.h"
#include "graphics/sprite_file.h"

namespace {
// The provider lives for the whole test program and remembers times: the driven clock never runs back between tests.
std::uint64_t LastDrivenNanoseconds = 0;

// Where the client's skin table puts them on the interface picture sheet.
TRect TestSkin(int Skin) { return Skin == PLACEHOLDER_SKIN ? TRect{36, 132, 32, 32} : TRect{320, 512, 32, 32}; }
}  // namespace

// Red varies with the column, green with the row, and blue depends on Seed alone. Values wrap at
// 256: column 63 with seed 7 gives 63 * 4 + 7 = 259, stored as 3.
std::vector<std::uint8_t> TestPixels(int Width, int Height, int Seed) {
    std::vector<std::uint8_t> Pixels;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Pixels.insert(Pixels.end(),
                          {std::uint8_t(X * 4 + Seed), std::uint8_t(Y * 4), std::uint8_t(Seed * 30), 255});
    return Pixels;
}

std::vector<std::uint8_t> TestPng(int Width, int Height, int Seed) {
    std::vector<std::uint8_t> Png;
    // PNG loses nothing, so decoding must give back exactly TestPixels for the same arguments.
    lodepng::encode(Png, TestPixels(Width, Height, Seed), unsigned(Width), unsigned(Height));
    return Png;
}

std::uint64_t TicksNow() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100);
}

std::set<std::filesystem::path> Tree(const std::filesystem::path& Folder) {
    std::set<std::filesystem::path> Paths;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder)) Paths.insert(Entry.path());
    return Paths;
}

void StoreImageScene::SetUp() {
    GraphicsScene::SetUp();
    // The paths are moved to the private folder before the provider is fetched below.
    InitPaths(User.path());
    StoreImageHooks().SkinRectangle = TestSkin;
    // Remembered states of earlier tests are past their half second.
    Clock = std::make_unique<TDrivenClock>(std::max(ReadMonotonicNanoseconds(), LastDrivenNanoseconds));
    Clock->advanceMilliseconds(1000);
    TImageProvider::getInstance();
}

void StoreImageScene::TearDown() {
    // The limits and the store address outlive the test, so both are put back for the next one.
    SetImageDownloadLimitsForTests(TImageDownloadLimits());
    TIngameShopManager::getInstance()->StoreImageUrl.clear();
    // The reading has to be saved before the clock is destroyed.
    LastDrivenNanoseconds = Clock->nanoseconds();
    Clock.reset();
    GraphicsScene::TearDown();
}

std::filesystem::path StoreImageScene::WriteCacheFile(const std::string& Identifier, const std::string& Name,
                                                      const std::vector<std::uint8_t>& Bytes) {
    const std::filesystem::path Folder = std::filesystem::path(User.path()) / "ImageCache" / Identifier;
    std::filesystem::create_directories(Folder);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on return.
    std::ofstream(Folder / Name, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
    return Folder / Name;
}

std::vector<std::uint8_t> StoreImageScene::FallbackPixels() {
    std::vector<std::uint8_t> Pixels(RGBA_TILE_BYTES);
    // The skin is given in pixels but the sheet is read in tiles of 32: (320, 512) is column 10,
    // row 16.
    const TRect Skin = TestSkin(FALLBACK_SKIN);
    ReadPictureTile(5, Skin.x / 32, Skin.y / 32, Pixels.data(), true);
    return Pixels;
}

void StoreImageScene::ExpectOnScreen(int X, int Y, const std::vector<std::uint8_t>& Pixels, int Size) {
    int Opaque = 0;
    for (int Row = 0; Row < Size; ++Row)
        for (int Column = 0; Column < Size; ++Column) {
            const std::uint8_t* P = &Pixels[std::size_t(4 * (Row * Size + Column))];
            // Fully transparent pixels are skipped because the background shows there; the count
            // below keeps a picture made only of such pixels from passing.
            if (P[3] == 0) continue;
            ++Opaque;
            ASSERT_EQ(at(SCREEN_SURFACE, X + Column, Y + Row), TColor(P[0], P[1], P[2])) << Column << "," << Row;
        }
    EXPECT_GT(Opaque, 0);
}
