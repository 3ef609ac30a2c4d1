// The frame window's caption, which names the character in the game.
#pragma once
#include <string>

// "Olvek - " and the name, or "Olvek" alone for an empty name.
void SetWindowTitleCharacter(const std::string& Name);
const std::string& GetWindowTitle();
