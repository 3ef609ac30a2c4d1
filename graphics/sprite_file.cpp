#include "graphics/sprite_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "appstate/damaged_copy.h"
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


void FillWithKey(std::uint8_t* Buffer, int BytesPerPixel, TColor Key) {
    const std::uint8_t Pixel[4] = {std::uint8_t(Key.R), std::uint8_t(Key.G), std::uint8_t(Key.B), 0};
    std::memcpy(Buffer, Pixel, BytesPerPixel);
    // The filled part doubles with each copy.
    const int Bytes = TILE_PIXELS * BytesPerPixel;
    for (int Filled = BytesPerPixel; Filled < Bytes; Filled *= 2)
        std::memcpy(Buffer + Filled, Buffer, std::min(Filled, Bytes - Filled));
}

// The longest record the readers may take in: the colour key, the size, the largest size of run data, and the last
// run, which may pass that size by its header and as many pixels as a tile holds.
constexpr int MAX_RECORD_BYTES = 3 + 2 + 0xFFFF + RUN_HEADER_BYTES + BYTES_PER_RUN_PIXEL * TILE_PIXELS;
// What one read takes in first: the whole record of nearly every sprite and tile.
constexpr int FIRST_READ_BYTES = 4096;

// A sprite's or tile's record taken from the file in as few reads as it allows: one block first, and the rest only
// for a longer record. A record that the file cuts short is out of data as with reads value by value.
class TRecordReader {
public:
    TRecordReader(TReadBinaryFile& File, std::uint32_t Offset) : File(File), Offset(int(Offset)) {
        Size = File.readAt(this->Offset, Bytes, FIRST_READ_BYTES);
    }
    std::uint8_t byte() { return *take(1); }
    int word() {
        const std::uint8_t* Word = take(2);
        return Word[0] | Word[1] << 8;
    }
    const std::uint8_t* take(int Count) {
        if (At + Count > Size) {
            CHECK_AS(At + Count <= MAX_RECORD_BYTES, "At+Count<=MAX_RECORD_BYTES", At, Count);
            // Positions are ints: a record reaching past them counts as a broken file.
            CHECK_AS(Offset <= INT_MAX - Size, "Offset<=INT_MAX-Size", Offset, Size);
            File.seek(Offset + Size);
            File.readBytes(Bytes + Size, At + Count - Size);
            Size = At + Count;
        }
        const std::uint8_t* Taken = Bytes + At;
        At += Count;
        return Taken;
    }

private:
    TReadBinaryFile& File;
    int Offset = 0;
    int Size = 0;
    int At = 0;
    std::uint8_t Bytes[MAX_RECORD_BYTES];
};

// Runs are trusted by nothing: a run that would write past the last pixel refuses the whole entry.
void DecodeRuns(TRecordReader& Record, std::uint8_t* Buffer, bool HasAlpha) {
    const int DataSize = Record.word();
    long Index = 0;
    int Consumed = 0;
    while (Consumed < DataSize) {
        Index += Record.word();
        const int Count = Record.word();
        Consumed += RUN_HEADER_BYTES;
        if (Count == 0) continue;
        if (Index + Count > TILE_PIXELS) THROW_ERROR("corrupt run data", "runs pass the last pixel", Index, Count);
        const std::uint8_t* Run = Record.take(BYTES_PER_RUN_PIXEL * Count);
        if (!HasAlpha) {
            std::memcpy(Buffer + Index * BYTES_PER_RUN_PIXEL, Run, std::size_t(BYTES_PER_RUN_PIXEL) * Count);
            Index += Count;
        } else {
            for (int Pixel = 0; Pixel < Count; ++Pixel, ++Index) {
                const std::uint8_t* Source = Run + BYTES_PER_RUN_PIXEL * Pixel;
                std::uint8_t* Target = Buffer + Index * 4;
                Target[0] = Source[0];
                Target[1] = Source[1];
                Target[2] = Source[2];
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
    TRecordReader Record(File, Offset);
    const int R = Record.byte();
    const int G = Record.byte();
    const int B = Record.byte();
    const TColor Key(R, G, B);
    FillWithKey(Buffer, 3, Key);
    DecodeRuns(Record, Buffer, false);
    return Key;
}

void DecodePictureTile(TReadBinaryFile& File, const TPicture& Picture, int TileX, int TileY, std::uint8_t* Buffer,
                       bool HasAlpha) {
    CHECK_AS(In(TileX, 0, Picture.TilesX - 1), "In(TileX,0,Picture.TilesX-1)", TileX);
    CHECK_AS(In(TileY, 0, Picture.TilesY - 1), "In(TileY,0,Picture.TilesY-1)", TileY);
    TRecordReader Record(File, Picture.Offsets[TileY * Picture.TilesX + TileX]);
    FillWithKey(Buffer, HasAlpha ? 4 : 3, Picture.ColorKey);
    DecodeRuns(Record, Buffer, HasAlpha);
}

std::vector<TSprite> ReadSpriteTable(const char* FileName, std::uint32_t& Signature) {
    TReadBinaryFile File;
    File.open(FileName);
    const std::uintmax_t Size = std::uintmax_t(File.size());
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
    TReadBinaryFile File;
    File.open(FileName);
    const std::uintmax_t Size = std::uintmax_t(File.size());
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

bool SamePictureShapes(const std::vector<TPicture>& Table) {
    if (Table.size() != Pictures.size()) return false;
    for (std::size_t Index = 0; Index < Table.size(); ++Index) {
        if (Table[Index].TilesX != Pictures[Index].TilesX || Table[Index].TilesY != Pictures[Index].TilesY)
            return false;
    }
    return true;
}

// The sprite or picture file in use found broken while drawing from it. A user copy is set aside, and drawing goes
// on from the installed file where that is the same version (the numbers drawn so far keep their meaning) and holds
// what the copy's headers promised; else the session ends with a box saying that the next start reads the installed
// file. False for the installed file itself, whose failure stays the caller's.
bool GoOnWithInstalledSprites() {
    if (SpriteFileName != GetFilePath(FILE_SPRITES, false) || !SetBrokenUserCopyAside(FILE_SPRITES)) return false;
    const std::string Installed = GetFilePath(FILE_SPRITES, false);
    try {
        std::uint32_t Signature = 0;
        std::vector<TSprite> Table = ReadSpriteTable(Installed.c_str(), Signature);
        if (Signature == SpriteFileSignature && HoldsObjectTypeSprites(Table.size()) &&
            Table.size() >= Sprites.size()) {
            SpriteFileName = Installed;
            NumberOfSprites = static_cast<std::uint32_t>(Table.size());
            Sprites = std::move(Table);
            return true;
        }
    } catch (const TMyException&) {
        // Told below, as a file of another version is.
    }
    TellBrokenCopySetAside(FATAL_SPR_FILE_BROKEN, FILE_SPRITES);
    return false;
}

bool GoOnWithInstalledPictures() {
    if (PictureFileName != GetFilePath(FILE_PICTURES, false) || !SetBrokenUserCopyAside(FILE_PICTURES)) return false;
    const std::string Installed = GetFilePath(FILE_PICTURES, false);
    try {
        std::uint32_t Signature = 0;
        std::vector<TPicture> Table = ReadPictureTable(Installed.c_str(), Signature);
        if (Signature == PictureFileSignature && SamePictureShapes(Table)) {
            PictureFileName = Installed;
            Pictures = std::move(Table);
            return true;
        }
    } catch (const TMyException&) {
        // Told below, as a file of another version is.
    }
    TellBrokenCopySetAside(FATAL_PIC_FILE_BROKEN, FILE_PICTURES);
    return false;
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
        File.openDirect(SpriteFileName);
        Sprite.ColorKey = DecodeSprite(File, Sprite.Offset, Buffer);
        File.close();
    } catch (const TMyException&) {
        if (!GoOnWithInstalledSprites()) throw FATAL_SPR_FILE_BROKEN;
        ReadSprite(SpriteNumber, Buffer);
    }
}
PASS_ON(SpriteNumber)

void ReadPictureTile(int PictureNumber, int TileX, int TileY, std::uint8_t* Buffer, bool HasAlpha) try {
    CHECK_AS(In(PictureNumber, 1, NumberOfPictures), "In(PictureNumber,1,NumberOfPictures)", PictureNumber);
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    const TPicture& Picture = Pictures[PictureNumber - 1];
    try {
        TReadBinaryFile File;
        File.openDirect(PictureFileName);
        DecodePictureTile(File, Picture, TileX, TileY, Buffer, HasAlpha);
        File.close();
    } catch (const TMyException&) {
        if (!GoOnWithInstalledPictures()) throw FATAL_PIC_FILE_BROKEN;
        ReadPictureTile(PictureNumber, TileX, TileY, Buffer, HasAlpha);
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
