// The frames a player waits for in play: the whole client in the demo world as bench/programs/play_in_world runs it,
// in a window of the given size, with the frame-rate overlay on (so every pass draws the whole picture) and no
// frame-rate limit, so that frames are drawn as fast as they come. After four seconds to settle it keeps every frame
// time of the engine's own frame-time ring for SECONDS.
//
// usage: frames_in_world ENGINE SECONDS WIDTH HEIGHT [SHOT]
// Prints "in world" once the player stands in the world, then at the end one line "frames" followed by the frame
// times in microseconds. With SHOT, the last frame is saved as the screenshot SHOT (build/screenshots/SHOT.bmp), the
// picture the plain program of bench/baselines/programs/plain_frames.cpp draws. Exit codes as world_start.h, 5 when the
// window did not take the size or the overlay did not come up.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_drawing.h"
#include "foundation/stopwatch.h"
#include "graphics/surface.h"
#include "play_beats.h"
#include "world_start.h"

namespace {
// The first seconds in a new window size fill the sprite caches and have the driver compile its shaders.
constexpr std::chrono::seconds SETTLE{4};

// The samples the ring took since the last call; the ring holds far more than one pass draws.
class TRingReader {
public:
    explicit TRingReader(const TTimingStatistics& Ring) : Ring(Ring), Position(Ring.getPosition()) {}
    void take(std::vector<std::uint64_t>& Into) {
        for (; Position != Ring.getPosition(); Position = (Position + 1) % TTimingStatistics::CAPACITY)
            Into.push_back(Ring.getSample(Position));
    }

private:
    const TTimingStatistics& Ring;
    int Position;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: frames_in_world ENGINE SECONDS WIDTH HEIGHT [SHOT]\n");
        return 64;
    }
    TWorldStart Start(argc, argv);
    const int Width = std::atoi(argv[3]), Height = std::atoi(argv[4]);
    if (const int Failed = Start.enter()) return Failed;
    TShellDriver& Driver = Start.driver();
    Driver.resizeWindow(Width, Height);
    Driver.keyDown(SDL_SCANCODE_LALT);
    Driver.pressKey(SDL_SCANCODE_F8);
    Driver.keyUp(SDL_SCANCODE_LALT);
    if (!Driver.waitUntil([&] {
            int Shown = 0, Tall = 0;
            SDL_GetWindowSize(Driver.window(), &Shown, &Tall);
            return Shown == Width && Tall == Height && IsFrameRateOverlayShown();
        })) {
        std::fprintf(stderr, "frames_in_world: the window did not take %dx%d or the overlay did not come up\n", Width,
                     Height);
        return 5;
    }
    CSurface& Engine = *GetCurrentSurface();
    Engine.setFrameRateLimit(NO_FRAME_RATE_LIMIT);
    const auto Begin = TPlayClock::now();
    Play(Driver, Begin + SETTLE, nullptr);
    std::vector<std::uint64_t> Frames;
    Frames.reserve(100000);
    TRingReader Reader(*Engine.FrameStatistics);
    Play(Driver, Begin + SETTLE + std::chrono::seconds(Start.seconds()), [&] { Reader.take(Frames); });
    if (argc > 5 && !Driver.screenshot(argv[5])) {
        std::fprintf(stderr, "frames_in_world: cannot save the screenshot %s\n", argv[5]);
        return 6;
    }
    std::string Line = "frames";
    for (const std::uint64_t Frame : Frames) Line += " " + std::to_string(Frame);
    std::printf("%s\n", Line.c_str());
    return 0;
}
