// olvek-forge FOLDER: writes the demo data files into FOLDER, creating it when needed.
// olvek-forge --large FOLDER: writes only an Olvek.dat of 10,000 item types, the demo's repeated.
// olvek-forge --automap FOLDER: writes a 64 x 64-block automap into FOLDER/Automap (some 540 MB), for benchmarks.
// olvek-forge --icon FOLDER: writes the program's icon for the desktop, olvek.png, into FOLDER.
// olvek-forge --help, --version: print the usage or the version; any other word with a dash is refused.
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
constexpr const char* USAGE =
    "usage: olvek-forge [--large | --automap | --icon] FOLDER\n"
    "       olvek-forge --help | --version\n";
constexpr const char* HELP =
    "Writes the Olvek client's demo data files Olvek.dat, Olvek.spr and Olvek.pic into FOLDER, creating it.\n"
    "  --large     only an Olvek.dat of 10,000 object types, the demo's repeated\n"
    "  --automap   an automap of 64 by 64 blocks (some 540 MB) in FOLDER/Automap\n"
    "  --icon      the client's icon, olvek.png\n"
    "  --help      this text\n"
    "  --version   the version\n";

enum class EForgeWork { DEMO, LARGE, AUTOMAP, ICON, HELP, VERSION, REFUSED };

// A word with a dash is an option or a mistake, never a folder: a mistyped option must not become a folder of
// several megabytes. A folder whose name starts with a dash is reached as ./-name.
EForgeWork ForgeWorkFor(int Count, char** Words) {
    for (int Index = 1; Index < Count; ++Index) {
        if (std::strcmp(Words[Index], "--help") == 0) return EForgeWork::HELP;
        if (std::strcmp(Words[Index], "--version") == 0) return EForgeWork::VERSION;
    }
    if (Count == 2) return Words[1][0] == '-' ? EForgeWork::REFUSED : EForgeWork::DEMO;
    if (Count != 3 || Words[2][0] == '-') return EForgeWork::REFUSED;
    if (std::strcmp(Words[1], "--large") == 0) return EForgeWork::LARGE;
    if (std::strcmp(Words[1], "--automap") == 0) return EForgeWork::AUTOMAP;
    if (std::strcmp(Words[1], "--icon") == 0) return EForgeWork::ICON;
    return EForgeWork::REFUSED;
}

void WriteLargeAutomap(const std::filesystem::path& Folder) {
    std::filesystem::create_directories(Folder / "Automap");
    for (int bx = LARGE_AUTOMAP_FIRST_BLOCK; bx < LARGE_AUTOMAP_FIRST_BLOCK + LARGE_AUTOMAP_BLOCKS; ++bx)
        for (int by = LARGE_AUTOMAP_FIRST_BLOCK; by < LARGE_AUTOMAP_FIRST_BLOCK + LARGE_AUTOMAP_BLOCKS; ++by)
            WriteFile(Folder / LargeAutomapBlockName(bx, by), LargeAutomapBlock(bx, by));
}

}  // namespace

int main(int argc, char** argv) {
    const EForgeWork Work = ForgeWorkFor(argc, argv);
    if (Work == EForgeWork::HELP) {
        std::printf("%s%s", USAGE, HELP);
        return 0;
    }
    if (Work == EForgeWork::VERSION) {
        std::printf("olvek-forge %s\n", OLVEK_CLIENT_VERSION);
        return 0;
    }
    if (Work == EForgeWork::REFUSED) {
        for (int Index = 1; Index < argc; ++Index)
            if (argv[Index][0] == '-' && std::strcmp(argv[Index], "--large") != 0 &&
                std::strcmp(argv[Index], "--automap") != 0 && std::strcmp(argv[Index], "--icon") != 0)
                std::fprintf(stderr, "olvek-forge: unknown option %s\n", argv[Index]);
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    try {
        const std::filesystem::path Folder = argv[argc - 1];
        std::filesystem::create_directories(Folder);
        if (Work == EForgeWork::AUTOMAP) {
            WriteLargeAutomap(Folder);
            return 0;
        }
        if (Work == EForgeWork::ICON) {
            const std::vector<std::uint8_t> Png = ProgramIconPng(PROGRAM_ICON_SIZE);
            if (Png.empty()) throw std::runtime_error("cannot encode the icon");
            WriteFile(Folder / "olvek.png", Png);
            return 0;
        }
        if (Work == EForgeWork::LARGE) {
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
