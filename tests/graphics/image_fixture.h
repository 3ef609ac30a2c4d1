// A started software engine with the demo data, a private user folder, the skin rectangles the store pictures
// need, a driven clock, and helpers to make and look at store pictures.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/drawing.h"
#include "tests/graphics/graphics_scene.h"

// Opaque RGBA pixels in a pattern that Seed varies.
std::vector<std::uint8_t> TestPixels(int Width, int Height, int Seed);
std::vector<std::uint8_t> TestPng(int Width, int Height, int Seed);
std::uint64_t TicksNow();  // 100-ns ticks since 1970
// Every path below Folder.
std::set<std::filesystem::path> Tree(const std::filesystem::path& Folder);

class StoreImageScene : public GraphicsScene {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path WriteCacheFile(const std::string& Identifier, const std::string& Name,
                                         const std::vector<std::uint8_t>& Bytes);
    // The tile that stands in for a missing picture, RGBA.
    std::vector<std::uint8_t> FallbackPixels();
    // Every opaque pixel of the Size x Size RGBA picture is on the screen at (X, Y).
    void ExpectOnScreen(int X, int Y, const std::vector<std::uint8_t>& Pixels, int Size);

    TTemporaryFolder User;
    std::unique_ptr<TDrivenClock> Clock;
};
