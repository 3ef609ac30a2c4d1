/*
 * Checks store pictures from the address and the identifier through the cache folder to the
 * screen. The first tests call the pure helpers for addresses, names and decoding, and need no
 * engine. Those on the ImageProvider fixture write files into a private cache folder, named by the
 * tick their download started, and then look at the state the provider reports or at the picture
 * that comes out. The provider is one shared instance, so each test uses identifiers of its own.
 */
#include "graphics/image_provider.h"

#include <lodepng.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "chat/ingame_shop.h"
#include "foundation/paths.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "tests/graphics/image_fixture.h"

namespace fs = std::filesystem;

TEST(StoreImageAddress, OneSlashBeforeTheSizeAndTheIdentifierEncoded) {
    // Letters, digits, '.', '_' and '-' stay as they are; the other bytes here turn into % and two
    // hex digits. A slash becomes %2F, so an identifier cannot add a level to the address.
    struct {
        const char* Url;
        const char* Identifier;
        const char* Expected;
    } Cases[] = {
        {"http://h/store", "sword", "http://h/store/64/sword"},
        {"http://h/store/", "sword", "http://h/store/64/sword"},
        {"http://h/store/", "a.b_c-1", "http://h/store/64/a.b_c-1"},
        {"http://h/store/", "a b/../?x#\xE9", "http://h/store/64/a%20b%2F..%2F%3Fx%23%E9"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Identifier);
        EXPECT_EQ(GetStoreImageAddress(Case.Url, Case.Identifier), Case.Expected);
    }
}

TEST(StoreImageIdentifier, OnlyPlainNamesNameAFolder) {
    // The rows sit on the edges of the rule: 64 characters pass and 65 don't, and dots are
    // accepted at the end but not at the start.
    struct {
        std::string Identifier;
        bool Usable;
    } Cases[] = {
        {"sword", true},   {"a.b_c-1", true},  {"x..", true},   {std::string(64, 'a'), true},
        {"", false},       {".hidden", false}, {"..", false},   {"../x", false},
        {"a/b", false},    {"a\\b", false},    {"a b", false},  {std::string(65, 'a'), false},
        {"%2e%2e", false}, {"x\n", false},     {"\xE9", false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Identifier);
        EXPECT_EQ(IsUsableImageIdentifier(Case.Identifier), Case.Usable);
    }
}

TEST(StoreImageFile, OnlyA64By64PngDecodes) {
    const std::vector<std::uint8_t> Picture = TestPng(64, 64, 7);
    std::vector<std::uint8_t> Pixels;
    ASSERT_TRUE(DecodeStoreImageFile(Picture.data(), Picture.size(), Pixels));
    EXPECT_EQ(Pixels, TestPixels(64, 64, 7));

    // A valid PNG with only its size changed: the width is at byte 16 and the height at byte 20,
    // each with the highest byte first, so 0x75 and 0x30 give 117 * 256 + 48 = 30000.
    std::vector<std::uint8_t> Huge = Picture;
    // The header claims 30000 x 30000: refused from the header, before any pixel is decoded.
    for (const int Offset : {16, 20}) {
        Huge[Offset] = 0;
        Huge[Offset + 1] = 0;
        Huge[Offset + 2] = 0x75;
        Huge[Offset + 3] = 0x30;
    }
    // A sound picture of the wrong size, and one of the right size that breaks off halfway.
    const std::vector<std::uint8_t> Small = TestPng(48, 48, 7);
    const std::vector<std::uint8_t> Cut(Picture.begin(), Picture.begin() + Picture.size() / 2);
    const std::string Html = "<html>Not Found</html>";
    // Huge is not const like the others; as_const gives the three pointers one type, which the
    // list needs.
    for (const std::vector<std::uint8_t>* Bytes : {&std::as_const(Huge), &Small, &Cut})
        EXPECT_FALSE(DecodeStoreImageFile(Bytes->data(), Bytes->size(), Pixels));
    EXPECT_FALSE(DecodeStoreImageFile(reinterpret_cast<const std::uint8_t*>(Html.data()), Html.size(), Pixels));
}

class ImageProvider : public StoreImageScene {};

TEST_F(ImageProvider, ACacheFileIsUsedForAnHourAfterItsDownloadStarted) {
    struct {
        const char* Identifier;
        int AgeMinutes;
        EImageState Expected;
    } Cases[] = {{"fresh", 59, IMAGE_AVAILABLE}, {"stale", 61, IMAGE_PENDING}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Identifier);
        // A minute is 60 * 10000000 ticks of 100 ns. The ages of 59 and 61 minutes lie on either
        // side of the hour.
        const std::uint64_t Tick = TicksNow() - std::uint64_t(Case.AgeMinutes) * 60 * 10000000ull;
        const fs::path File = WriteCacheFile(Case.Identifier, std::to_string(Tick), TestPng(64, 64, 1));
        // A name that is no number sorts after it and is passed over.
        WriteCacheFile(Case.Identifier, "zz-notes", TestPng(64, 64, 2));
        // The age is taken from the file's name, not from its date on disk, which is new in both
        // cases. Asking for the stale one also deletes it and reports a FileTime of 0.
        const TImageInfo Info = TImageProvider::getInstance()->getImageInfo(Case.Identifier);
        EXPECT_EQ(Info.State, Case.Expected);
        EXPECT_EQ(Info.FileTime, Case.Expected == IMAGE_AVAILABLE ? Tick : 0);
        EXPECT_EQ(fs::exists(File), Case.Expected == IMAGE_AVAILABLE);
        EXPECT_TRUE(fs::exists(File.parent_path() / "zz-notes"));
    }
}

TEST_F(ImageProvider, TheNewestDecodableFileWinsElseTheFallback) {
    // The newest file is no picture and the next has the wrong size, so the search must go on to
    // the oldest. Seed 3 in the result shows which file was used.
    WriteCacheFile("layers", "1700000000000000000", TestPng(64, 64, 3));
    WriteCacheFile("layers", "1700000000000000005", TestPng(48, 48, 4));
    WriteCacheFile("layers", "1700000000000000009", {'<', 'h', 't', 'm', 'l', '>'});
    const TGraphicsCacheItem& Layers = GetSystemImage("layers");
    EXPECT_EQ(Layers.Width, 64);
    EXPECT_EQ(std::vector<std::uint8_t>(Layers.Data, Layers.Data + STORE_IMAGE_BYTES), TestPixels(64, 64, 3));

    WriteCacheFile("only-small", "1700000000000000005", TestPng(48, 48, 4));
    const TGraphicsCacheItem& Small = GetSystemImage("only-small");
    // The width tells the two outcomes apart: 64 for a store picture, 32 for the fallback tile.
    EXPECT_EQ(Small.Width, 32);
    EXPECT_EQ(Small.Height, 32);
    EXPECT_EQ(std::vector<std::uint8_t>(Small.Data, Small.Data + RGBA_TILE_BYTES), FallbackPixels());
}

TEST_F(ImageProvider, AnIdentifierThatIsNoPlainNameShowsTheFallbackAndTouchesNothing) {
    // With an address set, a request for these names cannot come to nothing merely because there
    // is no store to ask.
    TIngameShopManager::getInstance()->StoreImageUrl = "http://127.0.0.1:9/store/";
    // The user folder is watched whole; its parent is shared with tests running beside this one, so there only
    // the names an escape would make are looked for.
    const fs::path Parent = fs::path(User.path()).parent_path();
    const std::set<fs::path> Before = Tree(User.path());
    for (const char* Identifier : {"../x", "a/b", ".hidden", "../../escape", ""}) {
        SCOPED_TRACE(Identifier);
        EXPECT_NE(TImageProvider::getInstance()->getImageInfo(Identifier).State, IMAGE_AVAILABLE);
        TImageProvider::getInstance()->requestImage(Identifier);
        const TGraphicsCacheItem& Image = GetSystemImage(Identifier);
        EXPECT_EQ(Image.Width, 32);
        EXPECT_EQ(std::vector<std::uint8_t>(Image.Data, Image.Data + RGBA_TILE_BYTES), FallbackPixels());
        // Clearing on each pass keeps the fallback drawn for the previous identifier from
        // satisfying the check.
        fill(SCREEN_SURFACE, TColor(0, 0, 0));
        DrawImageFromProvider(SCREEN_SURFACE, 10, 10, Identifier);
        ExpectOnScreen(10, 10, FallbackPixels(), 32);
    }
    EXPECT_EQ(Tree(User.path()), Before);
    for (const char* Escaped : {"x", "escape", "b"}) EXPECT_FALSE(fs::exists(Parent / Escaped)) << Escaped;
}

TEST_F(ImageProvider, OnlyHttpAddressesAreFetched) {
    // A store address naming a local folder that holds the picture: only the refusal of file:// keeps it out.
    const fs::path Local = fs::path(User.path()) / "local";
    // The folder follows the address scheme, with the size and then the identifier, so a fetch
    // from this address would find a valid picture.
    fs::create_directories(Local / "64");
    const std::vector<std::uint8_t> Png = TestPng(64, 64, 5);
    std::ofstream(Local / "64" / "local-picture", std::ios::binary)
        .write(reinterpret_cast<const char*>(Png.data()), std::streamsize(Png.size()));
    TIngameShopManager::getInstance()->StoreImageUrl = "file://" + Local.string();
    TImageProvider* Provider = TImageProvider::getInstance();
    EImageState State = Provider->getImageInfo("local-picture").State;
    Provider->requestImage("local-picture");
    // Each pass moves the driven clock by 600 ms, past the half second for which a state is
    // remembered, and sleeps 10 ms of real time so that work on other threads can go on. The limit
    // of 1000 passes ends the wait after some ten seconds of sleeping.
    for (int Pass = 0; Pass < 1000 && State == IMAGE_PENDING; ++Pass) {
        Clock->advanceMilliseconds(600);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        State = Provider->getImageInfo("local-picture").State;
    }
    EXPECT_EQ(State, IMAGE_FAILED);
    // is_empty throws for a missing path, so this also demands that the folder exists: it was
    // made, but nothing was stored in it.
    EXPECT_TRUE(fs::is_empty(fs::path(User.path()) / "ImageCache" / "local-picture"));
}
