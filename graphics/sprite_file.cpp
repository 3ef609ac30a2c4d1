#include "graphics/sprite_file.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/binary_file.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "graphics/font.h"
#include "world/object_types.h"

std::uint32_t NumberOfSprites = 0;

void CheckSpriteNumber(int SpriteNumber) {
    CHECK_AS(In(SpriteNumber, 1, long(NumberOfSprites)), "In(SpriteNumber,1,NumberOfSprites)", SpriteNumber);
}
std::vector<TSprite> Sprites;
std::uint32_t SpriteFileSignature = 0;

int NumberOfPictures = 0;
std::vector<TPicture> Pictures;
std::uint32_t PictureFileSignature = 0;

namespace {

std::string SpriteFileName;
std::string PictureFileName;

constexpr int SPRITE_HEADER_BYTES = 8;
constexpr int PICTURE_HEADER_BYTES = 6;
constexpr int RUN_HEADER_BYTES = 4;
constexpr int BYTES_PER_RUN_PIXEL = 3;

void CheckFileName(const char* FileName) {
    CHECK_AS(FileName != nullptr, "FileName!=NULL");
    CHECK_AS(std::strlen(FileName) < PATH_LENGTH, "strlen(FileName)<PATH_MAX");
}

std::uintmax_t FileSize(const char* FileName) {
    std::error_code Error;
    const std::uintmax_t Size = std::filesystem::file_size(FileName, Error);
    if (Error) THROW_ERROR("failed to open file", Error.message(), FileName);
    return Size;
}

void FillWithKey(std::uint8_t* Buffer, int BytesPerPixel, TColor Key) {
    for (int Pixel = 0; Pixel < TILE_PIXELS; ++Pixel) {
        std::uint8_t* Target = Buffer + Pixel * BytesPerPixel;
        Target[0] = std::uint8_t(Key.R);
        Target[1] = std::uint8_t(Key.G);
        Target[2] = std::uint8_t(Key.B);
        if (BytesPerPixel == 4) Target[3] = 0;
    }
}

// Runs are trusted by nothing: a run that would write past the last pixel refuses the whole entry.
void DecodeRuns(TReadBinaryFile& File, std::uint8_t* Buffer, bool HasAlpha) {
    const int BytesPerPixel = HasAlpha ? 4 : 3;
    const int DataSize = File.readWord();
    long Index = 0;
    int Consumed = 0;
    std::uint8_t Run[BYTES_PER_RUN_PIXEL * TILE_PIXELS];
    while (Consumed < DataSize) {
        Index += File.readWord();
        const int Count = File.readWord();
        Consumed += RUN_HEADER_BYTES;
        if (Count == 0) continue;
        if (Index + Count > TILE_PIXELS) THROW_ERROR("corrupt run data", "runs pass the last pixel", Index, Count);
        File.readBytes(Run, BYTES_PER_RUN_PIXEL * Count);
        for (int Pixel = 0; Pixel < Count; ++Pixel, ++Index) {
            const std::uint8_t* Source = Run + BYTES_PER_RUN_PIXEL * Pixel;
            std::uint8_t* Target = Buffer + Index * BytesPerPixel;
            Target[0] = Source[0];
            Target[1] = Source[1];
            Target[2] = Source[2];
            if (HasAlpha) {
                const bool Transparent = TColor(Source[0], Source[1], Source[2]) == ALPHA_KEY_COLOR;
                Target[3] = Transparent ? 0 : 255;
            }
        }
        Consumed += BYTES_PER_RUN_PIXEL * Count;
    }
}

TColor ReadKey(TReadBinaryFile& File) {
    const int R = File.readByte();
    const int G = File.readByte();
    const int B = File.readByte();
    return TColor(R, G, B);
}

// Decodes one sprite record (its colour key, then its runs) at Offset into Buffer; answers the key.
TColor DecodeSprite(TReadBinaryFile& File, std::uint32_t Offset, std::uint8_t* Buffer) {
    File.seek(int(Offset));
    const TColor Key = ReadKey(File);
    FillWithKey(Buffer, 3, Key);
    DecodeRuns(File, Buffer, false);
    return Key;
}

void DecodePictureTile(TReadBinaryFile& File, const TPicture& Picture, int TileX, int TileY, std::uint8_t* Buffer,
                       bool HasAlpha) {
    CHECK_AS(In(TileX, 0, Picture.TilesX - 1), "In(TileX,0,Picture.TilesX-1)", TileX);
    CHECK_AS(In(TileY, 0, Picture.TilesY - 1), "In(TileY,0,Picture.TilesY-1)", TileY);
    File.seek(int(Picture.Offsets[TileY * Picture.TilesX + TileX]));
    FillWithKey(Buffer, HasAlpha ? 4 : 3, Picture.ColorKey);
    DecodeRuns(File, Buffer, HasAlpha);
}

std::vector<TSprite> ReadSpriteTable(const char* FileName, std::uint32_t& Signature) {
    const std::uintmax_t Size = FileSize(FileName);
    TReadBinaryFile File;
    File.open(FileName);
    Signature = File.readQuad();
    const std::uint32_t Count = File.readQuad();
    // The count is checked against the file before anything is allocated for it.
    if (Count > (Size - SPRITE_HEADER_BYTES) / 4) THROW_ERROR("out of data", "sprite count exceeds the file", Count);
    std::vector<TSprite> Table(Count);
    for (TSprite& Sprite : Table) Sprite.Offset = File.readQuad();
    File.close();
    return Table;
}

std::vector<TPicture> ReadPictureTable(const char* FileName, std::uint32_t& Signature) {
    const std::uintmax_t Size = FileSize(FileName);
    TReadBinaryFile File;
    File.open(FileName);
    Signature = File.readQuad();
    const int Count = File.readWord();
    std::vector<TPicture> Table(Count);
    std::uintmax_t Position = PICTURE_HEADER_BYTES;
    for (TPicture& Picture : Table) {
        Picture.TilesX = File.readByte();
        Picture.TilesY = File.readByte();
        Picture.ColorKey = ReadKey(File);
        Position += 5 + 4u * Picture.TilesX * Picture.TilesY;
        if (Position > Size) THROW_ERROR("out of data", "picture header exceeds the file", Count);
        Picture.Offsets.resize(Picture.TilesX * Picture.TilesY);
        for (std::uint32_t& Offset : Picture.Offsets) Offset = File.readQuad();
    }
    File.close();
    return Table;
}

// Drawing takes its sprite numbers from the object types: one beyond the file would stop the program at its first
// drawing, so the file that lacks it is broken.
bool HoldsObjectTypeSprites(std::size_t Count) { return GetHighestSpriteID() <= Count; }

// The program reads these pictures at every start: without them it cannot start at all. Every other picture it
// draws has a lower number than the last of them.
bool HoldsAlwaysLoadedPictures(const std::vector<TPicture>& Table) {
    for (const TPictureNeed& Need : GetFontPictureNeeds()) {
        if (!In(Need.PictureNumber, 1, static_cast<int>(Table.size()))) return false;
        const TPicture& Picture = Table[Need.PictureNumber - 1];
        if (Picture.TilesX < Need.TilesX || Picture.TilesY < Need.TilesY) return false;
    }
    return true;
}

void ReadSpriteHeaders(const char* FileName) {
    std::uint32_t Signature = 0;
    std::vector<TSprite> Table = ReadSpriteTable(FileName, Signature);
    if (!HoldsObjectTypeSprites(Table.size()))
        THROW_ERROR("sprite missing", "the object types name a sprite beyond the file", GetHighestSpriteID());
    SpriteFileSignature = Signature;
    NumberOfSprites = static_cast<std::uint32_t>(Table.size());
    Sprites = std::move(Table);
}

void ReadPictureHeaders(const char* FileName) {
    std::uint32_t Signature = 0;
    std::vector<TPicture> Table = ReadPictureTable(FileName, Signature);
    if (!HoldsAlwaysLoadedPictures(Table)) THROW_ERROR("picture missing", "a font picture is missing or too small");
    PictureFileSignature = Signature;
    NumberOfPictures = static_cast<int>(Table.size());
    Pictures = std::move(Table);
}

}  // namespace

void LoadSpriteFile(const char* FileName) try {
    CheckFileName(FileName);
    SpriteFileName = FileName;
    if (!FileExists(FileName)) throw FATAL_SPR_FILE_MISSING;
    try {
        ReadSpriteHeaders(FileName);
    } catch (const TMyException&) {
        throw FATAL_SPR_FILE_BROKEN;
    }
}
PASS_ON(FileName)

void LoadPictureFile(const char* FileName) try {
    CheckFileName(FileName);
    PictureFileName = FileName;
    if (!FileExists(FileName)) throw FATAL_PIC_FILE_MISSING;
    try {
        ReadPictureHeaders(FileName);
    } catch (const TMyException&) {
        throw FATAL_PIC_FILE_BROKEN;
    }
}
PASS_ON(FileName)

void FreeSpriteFile() {
    Sprites.clear();
    NumberOfSprites = 0;
}

void FreePictureFile() {
    Pictures.clear();
    NumberOfPictures = 0;
}

void ReadSprite(int SpriteNumber, std::uint8_t* Buffer) try {
    CHECK_AS(In(SpriteNumber, 1, long(NumberOfSprites)), "In(SpriteNumber,1,NumberOfSprites)", SpriteNumber);
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    TSprite& Sprite = Sprites[SpriteNumber - 1];
    if (Sprite.Offset == 0) {
        Sprite.ColorKey = TColor();
        FillWithKey(Buffer, 3, Sprite.ColorKey);
        return;
    }
    try {
        TReadBinaryFile File;
        File.open(SpriteFileName);
        Sprite.ColorKey = DecodeSprite(File, Sprite.Offset, Buffer);
        File.close();
    } catch (const TMyException&) {
        throw FATAL_SPR_FILE_BROKEN;
    }
}
PASS_ON(SpriteNumber)

void ReadPictureTile(int PictureNumber, int TileX, int TileY, std::uint8_t* Buffer, bool HasAlpha) try {
    CHECK_AS(In(PictureNumber, 1, NumberOfPictures), "In(PictureNumber,1,NumberOfPictures)", PictureNumber);
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    const TPicture& Picture = Pictures[PictureNumber - 1];
    try {
        TReadBinaryFile File;
        File.open(PictureFileName);
        DecodePictureTile(File, Picture, TileX, TileY, Buffer, HasAlpha);
        File.close();
    } catch (const TMyException&) {
        throw FATAL_PIC_FILE_BROKEN;
    }
}
PASS_ON(PictureNumber, TileX)

bool SpriteFileHoldsObjectTypeSprites() { return HoldsObjectTypeSprites(NumberOfSprites); }

bool SpriteFileIsUsable(const char* FileName) {
    try {
        CheckFileName(FileName);
        std::uint32_t Signature = 0;
        const std::vector<TSprite> Table = ReadSpriteTable(FileName, Signature);
        if (!HoldsObjectTypeSprites(Table.size())) return false;
        TReadBinaryFile File;
        File.open(FileName);
        std::vector<std::uint8_t> Scratch(RGB_TILE_BYTES);
        for (const TSprite& Sprite : Table) {
            if (Sprite.Offset != 0) DecodeSprite(File, Sprite.Offset, Scratch.data());
        }
        return true;
    } catch (const TMyException&) {
        return false;
    }
}

bool PictureFileIsUsable(const char* FileName) {
    try {
        CheckFileName(FileName);
        std::uint32_t Signature = 0;
        const std::vector<TPicture> Table = ReadPictureTable(FileName, Signature);
        if (!HoldsAlwaysLoadedPictures(Table)) return false;
        TReadBinaryFile File;
        File.open(FileName);
        // With alpha the buffer is large enough for either decoding, and the runs are checked the same way.
        std::vector<std::uint8_t> Scratch(RGBA_TILE_BYTES);
        for (const TPicture& Picture : Table) {
            for (int TileY = 0; TileY < Picture.TilesY; ++TileY)
                for (int TileX = 0; TileX < Picture.TilesX; ++TileX)
                    DecodePictureTile(File, Picture, TileX, TileY, Scratch.data(), true);
        }
        return true;
    } catch (const TMyException&) {
        return false;
    }
}

const TSprite& GetSprite(int SpriteNumber) try {
    CHECK_AS(In(SpriteNumber, 1, long(NumberOfSprites)), "In(SpriteNumber,1,NumberOfSprites)", SpriteNumber);
    return Sprites[SpriteNumber - 1];
}
PASS_ON(SpriteNumber)

const TPicture& GetPicture(int PictureNumber) try {
    CHECK_AS(In(PictureNumber, 1, NumberOfPictures), "In(PictureNumber,1,NumberOfPictures)", PictureNumber);
    return Pictures[PictureNumber - 1];
}
PASS_ON(PictureNumber)
