// Builds object-type data files byte by byte, so that a test writes exactly the case it shows.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class TDatBytes {
public:
    TDatBytes& byte(int Value) {
        Bytes.push_back(static_cast<std::uint8_t>(Value));
        return *this;
    }
    TDatBytes& word(int Value) { return byte(Value & 0xFF).byte(Value >> 8 & 0xFF); }
    TDatBytes& quad(std::uint32_t Value) {
        for (int Shift = 0; Shift < 32; Shift += 8) byte(static_cast<int>(Value >> Shift & 0xFF));
        return *this;
    }
    TDatBytes& header(int MaxItemType, int Outfits = 1, int Effects = 1, int Missiles = 1,
                      std::uint32_t Signature = 0x11223344) {
        return quad(Signature).word(MaxItemType).word(Outfits).word(Effects).word(Missiles);
    }
    // Width .. Phases of a frame group, with the size byte where the format has one; the animation block and
    // the sprites follow separately.
    TDatBytes& group(int Width, int Height, int Layers, int PatternWidth, int PatternHeight, int PatternDepth,
                     int Phases) {
        byte(Width).byte(Height);
        if (Width > 1 || Height > 1) byte(32 * (Width > Height ? Width : Height));
        return byte(Layers).byte(PatternWidth).byte(PatternHeight).byte(PatternDepth).byte(Phases);
    }
    TDatBytes& animation(int Type, int LoopCount, int StartPhase, std::vector<std::pair<int, int>> Durations) {
        byte(Type).quad(static_cast<std::uint32_t>(LoopCount)).byte(StartPhase);
        for (auto [Minimum, Maximum] : Durations) quad(Minimum).quad(Maximum);
        return *this;
    }
    TDatBytes& sprites(int Count, std::uint32_t First) {
        for (int Sprite = 0; Sprite < Count; ++Sprite) quad(First + Sprite);
        return *this;
    }
    // No flags and one sprite.
    TDatBytes& plain(std::uint32_t Sprite = 1) { return byte(255).group(1, 1, 1, 1, 1, 1, 1).quad(Sprite); }
    // An outfit with no flags and one standing picture.
    TDatBytes& plainOutfit() { return byte(255).byte(1).byte(0).group(1, 1, 1, 1, 1, 1, 1).quad(1); }
    // A missile with no flags and the pattern of its eight flight directions.
    TDatBytes& plainMissile() { return byte(255).group(1, 1, 1, 3, 3, 1, 1).sprites(9, 1); }
    // What follows the items in a file with one outfit, effect and missile.
    TDatBytes& plainRest() { return plainOutfit().plain().plain(); }

    void save(const std::string& Path) const {
        std::ofstream Stream(Path, std::ios::binary);
        Stream.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    }

    std::vector<std::uint8_t> Bytes;
};
