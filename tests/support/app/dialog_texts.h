// What the open dialog shows, read from its parts as a player reads it: the caption, the lines of its texts and
// the buttons' labels.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> ModalWindowTexts();
bool ModalWindowShows(const std::string& Text);
