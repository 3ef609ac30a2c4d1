// A patch of 18 x 14 fields of the demo world with walls, plants, belongings and creatures, a panel of items and
// an outfit, and a line of text in each font; drawn through the current engine onto the screen surface.
#pragma once
#include <string>

#include "graphics/surface.h"

constexpr int SCENE_WIDTH = 800;
constexpr int SCENE_HEIGHT = 600;

// The sprite and picture files, the caches and the fonts must be ready; Frame moves the animations.
void DrawDemoScene(int Frame);

// Loads the forge's data files from Folder and starts the system caches and the fonts; the video caches belong to
// the engine and are started after it.
void LoadDemoData(const std::string& Folder);
// Frees the caches, the sprite file and the object types again.
void FreeDemoData();

// Opens a window of Width x Height (on the headless video driver when there is no display), starts engine
// EngineNumber on it without a frame-rate limit, loads the demo data from Folder and starts the video caches: what
// every drawing benchmark does before its first frame.
CSurface* StartEngineOnDemoData(int EngineNumber, int Width, int Height, const std::string& Folder,
                                TWindowHandle& Window);
// Frees the demo data and ends the engine and its window again; engine 0 is current afterwards.
void StopEngineOnDemoData(CSurface* Engine);
