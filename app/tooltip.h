// The one tooltip: a box of text lines above and to the right of where the pointer rested, kept inside the main
// window and drawn after the windows.
#pragma once
#include <string>
#include <vector>

// Text: lines separated by line feeds, an empty piece an empty line; null clears the tooltip. The pointer's
// position now becomes the box's anchor.
void SetTooltipText(const char* Text);
const std::vector<std::string>& GetTooltipLines();
// The main window's size, which bounds the box.
void SetTooltipArea(int Width, int Height);
// Draws the box on the screen surface when there are lines.
void DrawTooltip();
