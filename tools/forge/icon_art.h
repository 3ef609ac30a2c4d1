// The program's icon for the desktop's menus: a shield crossed by a sword, painted with the forge's brushes.
#pragma once
#include <cstdint>
#include <vector>

constexpr int PROGRAM_ICON_SIZE = 128;

// A PNG file of Size x Size pixels with transparency; empty when it cannot be encoded.
std::vector<std::uint8_t> ProgramIconPng(int Size);
