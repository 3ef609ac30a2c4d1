// The sprite file (Olvek.spr): a file the check of a received file accepts loads and decodes every sprite.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "graphics/sprite_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Path = WriteInputFile("Olvek.spr", Data, Size);
    const bool Usable = SpriteFileIsUsable(Path.c_str());
    std::vector<std::uint8_t> Buffer(RGB_TILE_BYTES);
    const bool Decoded = RunRefusing([&] {
        LoadSpriteFile(Path.c_str());
        for (std::uint32_t Sprite = 1; Sprite <= NumberOfSprites; ++Sprite) ReadSprite(int(Sprite), Buffer.data());
    });
    if (Usable && !Decoded) FailInput("a sprite file found usable decodes throughout");
    FreeSpriteFile();
    return 0;
}
