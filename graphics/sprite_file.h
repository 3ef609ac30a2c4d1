// The sprite file and the interface picture file: their header tables, and decoding one sprite or one 32 x 32
// picture tile from its run-length data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/color.h"

constexpr int TILE_SIZE = 32;
constexpr int TILE_PIXELS = TILE_SIZE * TILE_SIZE;
constexpr int RGB_TILE_BYTES = 3 * TILE_PIXELS;
constexpr int RGBA_TILE_BYTES = 4 * TILE_PIXELS;

// Picture pixels of this colour become transparent when a tile is decoded with alpha.
constexpr TColor ALPHA_KEY_COLOR{255, 0, 255};

struct TSprite {
    std::uint32_t Offset = 0;  // 0: an empty sprite
    TColor ColorKey;           // set from the sprite record each time the sprite is read
};

struct TPicture {
    int TilesX = 0;
    int TilesY = 0;
    std::vector<std::uint32_t> Offsets;  // row by row
    TColor ColorKey;
};

// Valid sprite numbers are 1 .. NumberOfSprites; entry i holds sprite i + 1.
extern std::uint32_t NumberOfSprites;
// Fails the check unless SpriteNumber is valid.
void CheckSpriteNumber(int SpriteNumber);
extern std::vector<TSprite> Sprites;
extern std::uint32_t SpriteFileSignature;

extern int NumberOfPictures;
extern std::vector<TPicture> Pictures;
extern std::uint32_t PictureFileSignature;

// Read only the headers; pixels are read on demand. A missing file is the fatal code 2 (3), an unreadable or
// short one 5 (6), and so is a sprite file that lacks a sprite the loaded object types name, or a picture file
// that lacks a picture the program reads at every start.
void LoadSpriteFile(const char* FileName);
void LoadPictureFile(const char* FileName);
void FreeSpriteFile();
void FreePictureFile();

// Whether the sprite file in use holds every sprite the loaded object types name.
bool SpriteFileHoldsObjectTypeSprites();

// Check a received file without touching the one in use: the headers, every sprite or picture tile decoded
// into a scratch buffer, for sprites those the loaded object types name, and for pictures those the program reads
// at every start. False on the first fault.
bool SpriteFileIsUsable(const char* FileName);
bool PictureFileIsUsable(const char* FileName);

// Buffer: RGB_TILE_BYTES. A sprite whose runs would pass the end of the buffer counts as a broken file.
void ReadSprite(int SpriteNumber, std::uint8_t* Buffer);
// Buffer: RGB_TILE_BYTES, or RGBA_TILE_BYTES with HasAlpha.
void ReadPictureTile(int PictureNumber, int TileX, int TileY, std::uint8_t* Buffer, bool HasAlpha);

const TSprite& GetSprite(int SpriteNumber);
const TPicture& GetPicture(int PictureNumber);
