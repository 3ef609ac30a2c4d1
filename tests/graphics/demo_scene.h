// A patch of 18 x 14 fields of the demo world with walls, plants, belongings and creatures, a panel of items and
// an outfit, and a line of text in each font; drawn through the current engine onto the screen surface.
#pragma once

constexpr int SCENE_WIDTH = 800;
constexpr int SCENE_HEIGHT = 600;

// The sprite and picture files, the caches and the fonts must be ready; Frame moves the animations.
void DrawDemoScene(int Frame);
