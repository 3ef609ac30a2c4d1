// olvek-forge FOLDER: writes the demo data files into FOLDER, creating it when needed.
// olvek-forge --large FOLDER: writes only an Olvek.dat of 10,000 item types, the demo's repeated.
// olvek-forge --automap FOLDER: writes a 64 x 64-block automap into FOLDER/Automap (some 540 MB), for benchmarks.
// olvek-forge --icon FOLDER: writes the program's icon for the desktop, olvek.png, into FOLDER.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/forge/automap_art.h"
#include "tools/forge/demo_types.h"
#include "tools/forge/demo_world.h"
#include "tools/forge/icon_art.h"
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

constexpr int LARGE_TYPES = 10000;
constexpr const char* USAGE = "usage: olvek-forge [--large | --automap | --icon] FOLDER\n";

void WriteLargeAutomap(const std::filesystem::path& Folder) {
    std::filesystem::create_directories(Folder / "Automap");
    for (int bx = LARGE_AUTOMAP_FIRST_BLOCK; bx < LARGE_AUTOMAP_FIRST_BLOCK + LARGE_AUTOMAP_BLOCKS; ++bx)
        for (int by = LARGE_AUTOMAP_FIRST_BLOCK; by < LARGE_AUTOMAP_FIRST_BLOCK + LARGE_AUTOMAP_BLOCKS; ++by)
            WriteFile(Folder / LargeAutomapBlockName(bx, by), LargeAutomapBlock(bx, by));
}

}  // namespace

int main(int argc, char** argv) {
    const bool Large = argc == 3 && std::strcmp(argv[1], "--large") == 0;
    const bool Automap = argc == 3 && std::strcmp(argv[1], "--automap") == 0;
    const bool Icon = argc == 3 && std::strcmp(argv[1], "--icon") == 0;
    if (argc != 2 && !Large && !Automap && !Icon) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    try {
        const std::filesystem::path Folder = argv[argc - 1];
        std::filesystem::create_directories(Folder);
        if (Automap) {
            WriteLargeAutomap(Folder);
            return 0;
        }
        if (Icon) {
            const std::vector<std::uint8_t> Png = ProgramIconPng(PROGRAM_ICON_SIZE);
            if (Png.empty()) throw std::runtime_error("cannot encode the icon");
            WriteFile(Folder / "olvek.png", Png);
            return 0;
        }
        if (Large) {
            WriteFile(Folder / "Olvek.dat", EncodeDataFile(LargeDataSet(LARGE_TYPES)));
            return 0;
        }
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
