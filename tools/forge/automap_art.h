// A large automap for the benchmarks: block files of the automap's own format, a landscape of grounds of
// different speeds with walls, rocks and fields never seen, on one floor.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

constexpr int LARGE_AUTOMAP_BLOCKS = 64;      // blocks along each side
constexpr int LARGE_AUTOMAP_FIRST_BLOCK = 4;  // of both x and y, so that searches near the edge stay in the world
constexpr int LARGE_AUTOMAP_FLOOR = 7;

// The content of the block file for block (bx, by): colours, speeds, and no marks.
std::vector<std::uint8_t> LargeAutomapBlock(int bx, int by);
// The name of that file within the user folder's automap folder.
std::filesystem::path LargeAutomapBlockName(int bx, int by);
