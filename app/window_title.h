// The frame window's caption, which names the character in the game.
#pragma once
#include <string>

// The caption becomes "Olvek" for an empty text, else "Olvek - " and the text; the window shows it at once.
void SetFrameTitle(const std::string& Text);
const std::string& GetWindowTitle();
