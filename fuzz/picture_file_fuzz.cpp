// The picture file (Olvek.pic): a file the check of a received file accepts loads and decodes every tile, with
// and without alpha.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "graphics/sprite_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Path = WriteInputFile("Olvek.pic", Data, Size);
    const bool Usable = PictureFileIsUsable(Path.c_str());
    std::vector<std::uint8_t> Buffer(RGBA_TILE_BYTES);
    const bool Decoded = RunRefusing([&] {
        LoadPictureFile(Path.c_str());
        for (int Picture = 1; Picture <= NumberOfPictures; ++Picture) {
            const TPicture& Tiles = GetPicture(Picture);
            for (int TileY = 0; TileY < Tiles.TilesY; ++TileY)
                for (int TileX = 0; TileX < Tiles.TilesX; ++TileX) {
                    ReadPictureTile(Picture, TileX, TileY, Buffer.data(), (TileX + TileY) % 2 == 0);
                }
        }
    });
    if (Usable && !Decoded) FailInput("a picture file found usable decodes throughout");
    FreePictureFile();
    return 0;
}
