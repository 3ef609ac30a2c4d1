#include "platform/display_choice.h"

#include <SDL.h>

namespace {
// SDL's names, in the order SDL itself tries them.
constexpr const char* DISPLAY_DRIVERS = "x11,wayland,KMSDRM";

std::string DisplayTried(const char* What, const char* Variable) {
    const char* Value = SDL_getenv(Variable);
    if (Value == nullptr || *Value == 0) return std::string(What) + " (" + Variable + " is not set)";
    return std::string(What) + " at " + Variable + "=" + Value;
}
}  // namespace

bool LimitVideoToDisplays() {
    const char* Driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (Driver != nullptr && *Driver != 0) return false;
    // Above an empty SDL_VIDEODRIVER, which SDL reads as none named.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, DISPLAY_DRIVERS, SDL_HINT_OVERRIDE);
    return true;
}

std::string NoDisplayText() {
    return "No display found. Tried " + DisplayTried("the X server", "DISPLAY") + ", " +
           DisplayTried("a Wayland compositor", "WAYLAND_DISPLAY") +
           " and the console's graphics device (KMSDRM). Start Olvek in a desktop session, or name a video driver "
           "in SDL_VIDEODRIVER.";
}
