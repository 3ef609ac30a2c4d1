/*
 * Checks that the hooks InstallLayerHooks sets lead from the GUI toolkit to the application's
 * services. The tests act through GuiHooks() or by running timer ticks, and read the outcome from
 * the application's getters, the SDL clipboard or a timer's receiver. Help state and tick count
 * are global and outlive a test, so the tests first bring them to a known start.
 */
#include <SDL.h>

#include "app/clipboard_copy.h"
#include "app/help.h"
#include "appstate/action_state.h"
#include "tests/support/startup/shell_driver.h"
#include "app/timer_tick.h"
#include "app/tooltip.h"
#include "gui/component.h"
#include "gui/gui_hooks.h"
#include "gui/object_timer.h"
#include "tests/support/support.h"

TEST(GuiServices, TheToolkitReachesTheShellsHelpTooltipAndPointer) {
    InstallLayerHooks();
    const TGuiHooks& Hooks = GuiHooks();

    Hooks.SetHelpContext(0);
    // Reading the flag also clears it; this drops a change left from before, so that the one to 12
    // is seen alone.
    TakeHelpChanged();
    Hooks.SetHelpContext(12);
    EXPECT_EQ(GetHelpContext(), 12);
    EXPECT_TRUE(TakeHelpChanged());
    EXPECT_FALSE(TakeHelpChanged());
    Hooks.SetHelpContext(12);
    EXPECT_FALSE(TakeHelpChanged());
    Hooks.HelpRectangle() = {1, 2, 3, 4};
    EXPECT_EQ(HelpRectangle(), (TRectangle{1, 2, 3, 4}));

    Hooks.SetTooltipText("Close this window\n\nsecond");
    EXPECT_EQ(GetTooltipLines(), (std::vector<std::string>{"Close this window", "", "second"}));
    Hooks.SetTooltipText(nullptr);
    EXPECT_TRUE(GetTooltipLines().empty());

    Hooks.SetDefaultCursorKind(CURSOR_RESIZE_NORTH_SOUTH);
    EXPECT_EQ(GetDefaultCursorKind(), CURSOR_RESIZE_NORTH_SOUTH);
}

TEST(GuiServices, TheEditsCopyThroughTheShellToTheClipboard) {
    InstallLayerHooks();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Only the first Length bytes go, as Latin-1 made UTF-8 with Windows line ends.
    GuiHooks().CopyTextToClipboard(
        "Gr\xFC\xDF"
        "e\nab",
        7);
    // Seven bytes reach up to the a, so the b is cut off; the line feed becomes two bytes and each
    // of the two accented letters becomes two as well. SDL hands out a copy that must be freed
    // with SDL_free.
    char* Copied = SDL_GetClipboardText();
    EXPECT_STREQ(Copied,
                 "Gr\xC3\xBC\xC3\x9F"
                 "e\r\na");
    SDL_free(Copied);
    EXPECT_FAILS_WITH(SetCheckedClipboardText(nullptr, 0), "text");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Drawing that shows the phase names the tick of its next change, on which the frame is drawn again.
TEST(GuiServices, TheBlinkPhaseChangesEveryThirdTick) {
    InstallLayerHooks();
    std::vector<int> Phases, Changes;
    while (GetTimerTicks() % 6 != 0) HandleTimerTick();
    // A multiple of 6, where phase 0 begins. Changes are counted from here: ticks 0 to 2 name 3,
    // ticks 3 to 5 name 6, and tick 6 names 9.
    const int First = GetTimerTicks();
    for (int Tick = 0; Tick < 7; ++Tick) {
        BeginTickWatch();
        Phases.push_back(GuiHooks().GetBlinkPhase());
        Changes.push_back(EndTickWatch() - First);
        HandleTimerTick();
    }
    EXPECT_EQ(Phases, (std::vector<int>{0, 0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(Changes, (std::vector<int>{3, 3, 3, 6, 6, 6, 9}));
}

namespace {
// Counts the events it is sent.
class CEventCounter : public CGUIElement {
public:
    void handleEvent(int) override { ++Events; }
    int Events = 0;
};
}  // namespace

TEST(GuiServices, TheTickRunsTheObjectTimersDown) {
    InstallLayerHooks();
    TDrivenClock Clock;
    HandleTimerTick();
    CEventCounter Receiver;
    CObjectTimer Timer(10, &Receiver, 1);
    for (int Tick = 0; Tick < 10; ++Tick) {
        // Checked ahead of each tick, so the timer must still be running after nine of its ten.
        EXPECT_FALSE(Timer.isExpired());
        Clock.advanceMilliseconds(100);
        HandleTimerTick();
    }
    EXPECT_TRUE(Timer.isExpired());
    EXPECT_EQ(Timer.Remaining, 0);
    EXPECT_EQ(Receiver.Events, 10);
}
