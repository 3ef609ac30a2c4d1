#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/clipboard.h"

namespace {
// The headless drivers have no screen to show a box on: it would wait on a display nobody looks at.
bool ScreenAvailable() {
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr) Driver = SDL_getenv("SDL_VIDEODRIVER");
    if (Driver == nullptr) return true;
    return SDL_strcasecmp(Driver, "offscreen") != 0 && SDL_strcasecmp(Driver, "dummy") != 0;
}

std::string WithoutCarriageReturns(const char* Text) {
    std::string Result;
    for (const char* Character = Text; *Character != 0; ++Character)
        if (*Character != '\r') Result += *Character;
    return Result;
}
}  // namespace

void ShowErrorMessageBox(const char* Caption, const char* Text) {
    const std::string Lines = WithoutCarriageReturns(Text);
    std::fprintf(stderr, "%s\n%s\n", Caption, Lines.c_str());
    std::fflush(stderr);
    if (!ScreenAvailable()) return;
    // Fails harmlessly where there is no display; the error stream has the text then.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Latin1ToUtf8(Caption).c_str(), Latin1ToUtf8(Lines).c_str(), nullptr);
}
