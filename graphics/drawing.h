// Drawing of game graphics through the current engine: sprites plain and recoloured, items with their
// patterns, phases and counts, creature outfits in their colours, and rectangles of interface pictures.
#pragma once
#include <string>

#include "foundation/color.h"
#include "graphics/surface.h"
#include "graphics/text_style.h"

class TObject;

// Sprite number 0 draws nothing.
void DrawSprite(int Surface, int X, int Y, int SpriteNumber, TRect Clip);
void DrawTempSprite(int X, int Y, int SpriteNumber);
// MaskNumber 0 draws the plain sprite. Colors: head, body, legs, feet.
void DrawTempSpriteColorized(int X, int Y, int SpriteNumber, int MaskNumber, const TColor* Colors);
// BackColor: a colour that does not occur in the sprite.
void DrawSpriteStretched(int Surface, int SpriteNumber, TRect Rectangle, TColor BackColor, TRect Clip);
void DrawSpriteStretchedColorized(int Surface, int SpriteNumber, TRect Rectangle, int MaskNumber, const TColor* Colors,
                                  TColor BackColor, TRect Clip);

// The item scaled into a Size x Size box, with its stack count; advances the item's animation to the frame time.
void DrawObject(int Surface, int X, int Y, int Size, TObject& Object, TColor BackColor, TRect Clip,
                const TTextStyle& TextStyle, bool ShowCount);
// OutfitType 0 shows the item type OutfitData[0] instead; OutfitData: the colour numbers of head, body, legs
// and feet. The outfit faces south.
void DrawOutfit(int Surface, int X, int Y, int Size, int OutfitType, const int* OutfitData, int Addons,
                TColor BackColor, TRect Clip, const TTextStyle& TextStyle);

// The rectangle {SrcX, SrcY, Width, Height} of the picture at (X, Y); nothing when it is empty.
void DrawPicture(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width, int Height);
// The same, clipped; an empty rectangle is an error.
void DrawPictureClipped(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width, int Height,
                        TRect Clip);
void DrawWholePicture(int Surface, int X, int Y, int PictureNumber);
// A store picture at (X, Y) in its own size; while it is not available the placeholder skin at (X + 16, Y + 16),
// and the picture is asked for. An identifier that can name no picture shows the fallback picture.
void DrawImageFromProvider(int Surface, int X, int Y, const std::string& ImageIdentifier);
