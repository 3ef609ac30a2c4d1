// olvek-forge FOLDER: writes the demo data files into FOLDER, creating it when needed.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/forge/demo_types.h"
#include "tools/forge/demo_world.h"
#include "tools/forge/picture_art.h"
#include "tools/forge/sprite_art.h"

namespace {

// Written under a temporary name and renamed, so that a reader never meets half a file.
void WriteFile(const std::filesystem::path& Path, const std::vector<std::uint8_t>& Bytes) {
    const std::filesystem::path Temporary = Path.string() + ".tmp";
    {
        std::ofstream Stream(Temporary, std::ios::binary | std::ios::trunc);
        Stream.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        Stream.close();
        if (!Stream) throw std::runtime_error("cannot write " + Temporary.string());
    }
    std::filesystem::rename(Temporary, Path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: olvek-forge FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path Folder = argv[1];
        std::filesystem::create_directories(Folder);
        const TForgeDataSet DataSet = DemoDataSet();
        WriteFile(Folder / "Olvek.dat", EncodeDataFile(DataSet));
        WriteFile(Folder / "Olvek.spr", EncodeSpriteFile(DEMO_SPR_SIGNATURE, DemoSprites(DataSet)));
        WriteFile(Folder / "Olvek.pic", EncodePictureFile(DEMO_PIC_SIGNATURE, DemoPictures()));
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "olvek-forge: %s\n", Error.what());
        return 1;
    }
    return 0;
}
