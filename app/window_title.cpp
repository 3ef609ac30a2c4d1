/*
 * Composes the window caption and keeps a copy, so that GetWindowTitle can answer without asking
 * the window.
 */
#include "app/window_title.h"

#include "graphics/window.h"

namespace {
std::string WindowTitle = "Olvek";
}

void SetFrameTitle(const std::string& Text) {
    WindowTitle = Text.empty() ? "Olvek" : "Olvek - " + Text;
    SetMainWindowTitle(WindowTitle.c_str());
}

const std::string& GetWindowTitle() { return WindowTitle; }
