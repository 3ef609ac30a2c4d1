/*
 * Builds the bytes and the file name of one automap block from its block coordinates alone. A hash
 * of each field's world position and a grid of 40 fields choose between road, wall, rock, unseen
 * field and grass. Nothing is kept between calls, so blocks can be made in any order and still fit
 * together.
 */
#include "tools/forge/automap_art.h"

#include <iomanip>
#include <sstream>

namespace {
constexpr int BLOCK_SIZE = 256;
constexpr int FIELDS = BLOCK_SIZE * BLOCK_SIZE;
constexpr std::uint8_t UNKNOWN = 250;
constexpr std::uint8_t BLOCKED = 255;
constexpr std::uint8_t GRASS_COLOUR = 24, ROAD_COLOUR = 129, WALL_COLOUR = 86;

// A small deterministic hash, so that every block looks different and every run writes the same files.
std::uint32_t Mix(std::uint32_t Value) {
    Value ^= Value >> 16;
    Value *= 0x7feb352d;
    Value ^= Value >> 15;
    Value *= 0x846ca68b;
    return Value ^ (Value >> 16);
}
}  // namespace

std::vector<std::uint8_t> LargeAutomapBlock(int bx, int by) {
    std::vector<std::uint8_t> Bytes(2 * FIELDS + 4, 0);  // the mark count at the end stays 0
    std::uint8_t* Colours = Bytes.data();
    std::uint8_t* Speeds = Bytes.data() + FIELDS;
    for (int x = 0; x < BLOCK_SIZE; ++x)
        for (int y = 0; y < BLOCK_SIZE; ++y) {
            // World coordinates let roads and walls run on across block borders, as 256 is no
            // multiple of 40.
            const int X = bx * BLOCK_SIZE + x, Y = by * BLOCK_SIZE + y;
            const std::uint32_t Noise = Mix(static_cast<std::uint32_t>(X) * 65599u + static_cast<std::uint32_t>(Y));
            // Fields are stored x-major, as the automap keeps them.
            const int Index = x * BLOCK_SIZE + y;
            const bool Road = X % 40 == 0 || Y % 40 == 0;
            // Rows 1 to 5 and columns 30 to 39 of each grid cell stay open, apart from rocks.
            const bool Wall = (X % 40 == 20 && Y % 40 > 5) || (Y % 40 == 20 && X % 40 < 30);
            if (Road) {
                Speeds[Index] = 100, Colours[Index] = ROAD_COLOUR;
            } else if (Wall || Noise % 11 == 0) {
                Speeds[Index] = BLOCKED, Colours[Index] = WALL_COLOUR;
            } else if (Noise % 17 == 0) {
                Speeds[Index] = UNKNOWN, Colours[Index] = 0;
            } else {
                // Gives 120 to 179, clear of UNKNOWN and BLOCKED.
                Speeds[Index] = static_cast<std::uint8_t>(120 + Noise % 60), Colours[Index] = GRASS_COLOUR;
            }
        }
    return Bytes;
}

std::filesystem::path LargeAutomapBlockName(int bx, int by) {
    std::ostringstream Name;
    // setw holds for one value only; block (4, 12) gives 00401207.map.
    Name << std::setfill('0') << std::setw(3) << bx << std::setw(3) << by << std::setw(2) << LARGE_AUTOMAP_FLOOR
         << ".map";
    return std::filesystem::path("Automap") / Name.str();
}
