// The window's size changed quickly and often, as a player drags its corner or a desktop flips it between two
// layouts: once it is still again, the window on the X display shows the whole frame, on each engine, with and
// without a window manager; and a request the X server refuses does not end the client.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/main_window.h"
#include "graphics/window.h"
#include "tests/startup/slow_window_manager.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/startup/x_display.h"

namespace {
struct TStormSize {
    int Width, Height;
};

// Steps of a storm: sizes alternating between tall and short, then a corner dragged out and back in uneven steps of
// up to 12 pixels; every size is above the window's minimum and, with the window at the screen's top left, inside the
// 1280 x 1024 screen, where the X server hands out the window's pixels.
std::vector<TStormSize> StormSteps() {
    std::vector<TStormSize> Steps;
    for (int Step = 0; Step < 80; ++Step)
        Steps.push_back(Step % 2 == 0 ? TStormSize{700 + Step % 5 * 20, 960} : TStormSize{1000, 520 + Step % 3 * 10});
    TStormSize Corner{640, 520};
    for (int Step = 0; Step < 120; ++Step) {
        const int Direction = Step < 60 ? 1 : -1;
        Corner.Width += Direction * (1 + Step * 7 % 12);
        Corner.Height += Direction * (1 + Step * 5 % 12);
        Steps.push_back(Corner);
    }
    return Steps;
}
constexpr int STEPS_PER_SETTLE = 20;
constexpr int SETTLE_PASS_LIMIT = 500;
constexpr int STILL_PASSES = 5;

// What the window on the display shows, its own pixels only.
std::vector<std::uint32_t> ShownPixels(SDL_Window* Window) {
    std::vector<std::uint32_t> Pixels = PictureOnTheDisplay(Window);
    for (std::uint32_t& Pixel : Pixels) Pixel &= 0xFFFFFF;
    return Pixels;
}

// The desktop tells that the window's pixels were lost: every engine draws and shows the whole frame again.
void AskForAWholeFrame(SDL_Window* Window) {
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.event = SDL_WINDOWEVENT_EXPOSED;
    Event.window.windowID = SDL_GetWindowID(Window);
    SDL_PushEvent(&Event);
}

// Holds what the client writes on its error stream while it lives, for a look once the test is through with it.
class TStormErrorStream {
public:
    TStormErrorStream() { testing::internal::CaptureStderr(); }
    ~TStormErrorStream() { text(); }
    TStormErrorStream(const TStormErrorStream&) = delete;
    TStormErrorStream& operator=(const TStormErrorStream&) = delete;
    const std::string& text() {
        if (!Taken) Told = testing::internal::GetCapturedStderr();
        Taken = true;
        return Told;
    }

private:
    bool Taken = false;
    std::string Told;
};

// The title in a window resized 200 times, a pass apart: after every twentieth step, which comes after a frame drawn
// in play at the size before, the window is let settle, and what the X server holds of it must be the frame the
// engine shows once asked to draw it whole. The client must also live through the storm, and the X server refuse
// none of its requests: what it copies into the window fits the window.
void WalkEachEngineThroughAStormTelling(bool WithWindowManager);
void WalkEachEngineThroughAStorm(bool WithWindowManager) {
    TStormErrorStream Told;
    WalkEachEngineThroughAStormTelling(WithWindowManager);
    EXPECT_EQ(Told.text().find("refused a request of the client"), std::string::npos) << Told.text();
}

void WalkEachEngineThroughAStormTelling(bool WithWindowManager) {
    const std::vector<TStormSize> Steps = StormSteps();
    std::optional<TSlowWindowManager> Manager;
    if (WithWindowManager) {
        Manager.emplace(0);
        ASSERT_TRUE(Manager->ready());
    }
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE("engine " + std::to_string(Engine) + (WithWindowManager ? " with" : " without") +
                     " a window manager");
        TShellDriver Driver("gamemaster engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        PlaceMainWindow({0, 0, 800, 600, false});
        // Nothing but the storm changes the title: no pointer over it, no change of the keyboard's focus.
        ASSERT_TRUE(PutThePointerBeside(Driver.window()));
        ASSERT_TRUE(LetTheKeyboardFocusFollowThePointer(Driver.window()));
        ASSERT_TRUE(Driver.runPasses(20));
        int WrongRounds = 0, Rounds = 0;
        std::string FirstWrong;
        for (std::size_t Step = 0; Step < Steps.size(); ++Step) {
            const TStormSize Size = Steps[Step];
            if ((Step + 1) % STEPS_PER_SETTLE == 0 && Step > 0) {
                // The round's last step comes in play: the client drew at the size before, wholly, and showed
                // what it drew since its last present.
                const TStormSize Before = Steps[Step - 1];
                ASSERT_TRUE(Driver.waitUntil(
                    [&] { return MainWindowWidth == Before.Width && MainWindowHeight == Before.Height; },
                    SETTLE_PASS_LIMIT));
                RequestFrame();
                ASSERT_TRUE(Driver.runPasses(2));
            }
            ASSERT_TRUE(ResizeOnTheDisplay(Driver.window(), Size.Width, Size.Height));
            ASSERT_TRUE(Driver.runPasses(1)) << "the client ended at step " << Step;
            if ((Step + 1) % STEPS_PER_SETTLE != 0) continue;
            int Width = 0, Height = 0;
            ASSERT_TRUE(Driver.waitUntil(
                [&] {
                    return XWindowSize(Driver.window(), Width, Height) && Width == Size.Width &&
                           Height == Size.Height && MainWindowWidth == Width && MainWindowHeight == Height;
                },
                SETTLE_PASS_LIMIT))
                << "step " << Step << ": the window is " << Width << "x" << Height << ", laid out at "
                << MainWindowWidth << "x" << MainWindowHeight;
            ASSERT_TRUE(Driver.runPasses(STILL_PASSES));
            const std::vector<std::uint32_t> Still = ShownPixels(Driver.window());
            AskForAWholeFrame(Driver.window());
            ASSERT_TRUE(Driver.runPasses(STILL_PASSES));
            const std::vector<std::uint32_t> Whole = ShownPixels(Driver.window());
            ASSERT_EQ(Whole.size(), static_cast<std::size_t>(Size.Width) * Size.Height);
            ++Rounds;
            int Differing = 0;
            for (std::size_t Pixel = 0; Pixel < Whole.size(); ++Pixel) Differing += Still[Pixel] != Whole[Pixel];
            if (Differing == 0) continue;
            if (WrongRounds++ == 0)
                FirstWrong = "step " + std::to_string(Step) + " at " + std::to_string(Size.Width) + "x" +
                             std::to_string(Size.Height) + ": " + std::to_string(Differing) + " pixels";
        }
        EXPECT_EQ(WrongRounds, 0) << "of " << Rounds << " still rounds; the first " << FirstWrong;
    }
}
}  // namespace

// The rows without and with a window manager run apart, each in an X server of its own.
TEST(TResizeStorm, TheWindowShowsTheWholeFrameOnceStillOnEachEngineWithoutAWindowManager) {
    if (SDL_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display here";
    WalkEachEngineThroughAStorm(false);
}

TEST(TResizeStorm, TheWindowShowsTheWholeFrameOnceStillOnEachEngineUnderAWindowManager) {
    if (SDL_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display here";
    WalkEachEngineThroughAStorm(true);
}

// A request of the client's own connection that the X server refuses, twice: the client says so once on the error
// stream and plays on, where Xlib's own answer would end it.
TEST(TRefusedXRequest, IsToldOnceOnTheErrorStreamAndPlayGoesOn) {
    if (SDL_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display here";
    TShellDriver Driver("gamemaster engine 2");
    ASSERT_TRUE(Driver.running());
    ASSERT_TRUE(Driver.runPasses(3));
    testing::internal::CaptureStderr();
    const bool Sent = SendARefusedRequest(Driver.window()) && SendARefusedRequest(Driver.window());
    const bool Playing = Driver.runPasses(3) && Driver.running();
    const std::string Told = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Sent);
    EXPECT_TRUE(Playing);
    const std::string Refused = "refused a request of the client";
    const std::size_t First = Told.find(Refused);
    ASSERT_NE(First, std::string::npos) << Told;
    EXPECT_NE(Told.find("BadValue"), std::string::npos) << Told;
    EXPECT_EQ(Told.find(Refused, First + 1), std::string::npos) << Told;
}
