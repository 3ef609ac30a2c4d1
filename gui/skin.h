// The skins: numbered rectangles of the interface picture sheet, and their drawing at their own size or tiled
// over any area.
#pragma once
#include <memory>

#include "graphics/surface.h"
#include "gui/skin_table.h"

struct TSkin {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Indexed by skin number; null before InitSkins and after the shell's shut-down frees it.
extern std::unique_ptr<TSkin[]> Skins;
extern int NumberOfSkins;

void InitSkins();
// A skin's size; 0 while no skins are loaded (a test without the picture sheet) or for a number outside the table.
int SkinWidth(int Skin);
int SkinHeight(int Skin);

// Fills (x, y, width, height) with the skin, tiled from the top left; the offsets shift the source of the first
// column and the first row (0 or less: no shift). Skin 0 or an empty area draws nothing.
void DrawSkin(int Surface, int x, int y, int width, int height, int skin, int skinoffsetx, int skinoffsety);
// The same tiling without offsets, every piece clipped to cliprect; the area may start outside the surface.
void DrawSkinBox(int Surface, int x, int y, int width, int height, int skin, TRectangle cliprect);
