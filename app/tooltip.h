// The tooltip: the lines shown beside the pointer once it has rested.
#pragma once
#include <string>
#include <vector>

// Text: lines separated by line feeds; null clears the tooltip.
void SetTooltipText(const char* Text);
const std::vector<std::string>& GetTooltipLines();
