// The frames a player waits for in play: the whole client in the demo world as bench/programs/play_in_world runs it,
// in a window of the given size, with the frame-rate overlay on (so every pass draws the whole picture) and the
// frame-rate limit LIMIT ("none": frames are drawn as fast as they come). After four seconds to settle it keeps every
// frame time of the engine's own frame-time ring for SECONDS, and the moment each frame was presented: the end of the
// pass that drew it, on the steady clock.
//
// usage: frames_in_world ENGINE SECONDS WIDTH HEIGHT LIMIT [SHOT]
// Prints "in world" once the player stands in the world, "measuring" and "measured" as the kept frames start and end
// (so that a script can count what the display saw in between), then at the end one line "frames" followed by the frame
// times in microseconds and one line "presented" followed by the moments in microseconds. With SHOT, the last frame is
// saved as the screenshot SHOT (build/screenshots/SHOT.bmp), the picture the plain program of
// bench/baselines/programs/plain_frames.cpp draws. Exit codes as world_start.h, 5 when the window did not take the
// size or the overlay did not come up.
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
    if (argc < 6) {
        std::fprintf(stderr, "usage: frames_in_world ENGINE SECONDS WIDTH HEIGHT LIMIT [SHOT]\n");
        return 64;
    }
    TWorldStart Start(argc, argv);
    const int Width = std::atoi(argv[3]), Height = std::atoi(argv[4]);
    const int Limit = std::string(argv[5]) == "none" ? NO_FRAME_RATE_LIMIT : std::atoi(argv[5]);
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
    Engine.setFrameRateLimit(Limit);
    const auto Begin = TPlayClock::now();
    Play(Driver, Begin + SETTLE, nullptr);
    std::vector<std::uint64_t> Frames;
    Frames.reserve(100000);
    std::vector<std::int64_t> Presented;
    Presented.reserve(100000);
    TRingReader Reader(*Engine.FrameStatistics);
    std::printf("measuring\n");
    std::fflush(stdout);
    Play(Driver, Begin + SETTLE + std::chrono::seconds(Start.seconds()), [&] {
        const std::size_t Before = Frames.size();
        Reader.take(Frames);
        if (Frames.size() != Before)
            Presented.push_back(
                std::chrono::duration_cast<std::chrono::microseconds>(TPlayClock::now().time_since_epoch()).count());
    });
    std::printf("measured\n");
    std::fflush(stdout);
    if (argc > 6 && !Driver.screenshot(argv[6])) {
        std::fprintf(stderr, "frames_in_world: cannot save the screenshot %s\n", argv[6]);
        return 6;
    }
    std::string Line = "frames";
    for (const std::uint64_t Frame : Frames) Line += " " + std::to_string(Frame);
    std::printf("%s\n", Line.c_str());
    Line = "presented";
    for (const std::int64_t Moment : Presented) Line += " " + std::to_string(Moment);
    std::printf("%s\n", Line.c_str());
    return 0;
}
