#include "app/window_title.h"

namespace {
std::string WindowTitle = "Olvek";
}

void SetWindowTitleCharacter(const std::string& Name) { WindowTitle = Name.empty() ? "Olvek" : "Olvek - " + Name; }

const std::string& GetWindowTitle() { return WindowTitle; }
