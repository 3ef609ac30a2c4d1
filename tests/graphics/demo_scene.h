// A patch of 18 x 14 fields of the demo world with walls, plants, belongings and creatures, a panel of items and
// an outfit, and a line of text in each font; drawn through the current engine onto the screen surface.
#pragma once

constexpr int SCENE_WIDTH = 800;
constexpr int SCENE_HEIGHT = 600;

class CSurface;

// The engine's read-back of the top left Width x Height of the screen surface, written as a BMP file; false when it
// cannot be written.
bool SaveScreenReadBack(CSurface& Engine, int Width, int Height, const char* Path);

// The sprite and picture files, the caches and the fonts must be ready; Frame moves the animations.
void DrawDemoScene(int Frame);
