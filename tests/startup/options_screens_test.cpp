// The options dialogs drawn by the whole client on each engine, saved as screenshots for a person to look at, and
// the engine switched from the advanced graphics options while the program runs.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "dialogs/advanced_graphics_options_dialog.h"
#include "dialogs/modal_dialog.h"
#include "foundation/system_information.h"
#include "graphics/engine_detection.h"
#include "graphics/surface.h"
#include "foundation/stopwatch.h"
#include "gui/checkbox.h"
#include "gui/text_button.h"
#include "tests/support/app/component_search.h"
#include "tests/support/startup/shell_driver.h"

namespace {
// The largest difference of a colour channel between two screenshots of the same size, within Area where one is
// given; 256 when they cannot be read or differ in size.
int LargestDifference(const std::string& First, const std::string& Second, TRectangle Area = {}) {
    using TOwnedSurface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    auto Load = [](const std::string& Path) {
        const TOwnedSurface Loaded(SDL_LoadBMP(Path.c_str()), SDL_FreeSurface);
        return TOwnedSurface(Loaded ? SDL_ConvertSurfaceFormat(Loaded.get(), SDL_PIXELFORMAT_RGB24, 0) : nullptr,
                             SDL_FreeSurface);
    };
    const TOwnedSurface A = Load(First), B = Load(Second);
    if (!A || !B || A->w != B->w || A->h != B->h) return 256;
    if (Area.width == 0) Area = {0, 0, A->w, A->h};
    int Largest = 0;
    for (int y = Area.y; y < Area.bottom(); ++y)
        for (int x = Area.x * 3; x < Area.right() * 3; ++x) {
            const int Difference = std::abs(static_cast<const std::uint8_t*>(A->pixels)[y * A->pitch + x] -
                                            static_cast<const std::uint8_t*>(B->pixels)[y * B->pitch + x]);
            Largest = std::max(Largest, Difference);
        }
    return Largest;
}

CGUIModalDialog* OpenDialog() { return dynamic_cast<CGUIModalDialog*>(ModalWindow.get()); }

// Clicks a child of the dialog's body: a press and a release at its middle.
void ClickInBody(CGUIModalDialog& Dialog, CGUIComponent* Child) {
    const TRectangle Body = Dialog.getDialog()->getRect(), Rect = Child->getRect();
    const int x = Body.x + Rect.x + Rect.width / 2, y = Body.y + Rect.y + Rect.height / 2;
    Dialog.handleLeftButtonDown(x, y, 0);
    Dialog.handleLeftButtonUp(x, y, 0);
}
}  // namespace

TEST(TOptionsScreens, EachDialogOnEachEngine) {
    const struct {
        int Type;
        const char* Name;
    } Dialogs[] = {{OPTIONS, "menu"},
                   {GENERAL_OPTIONS, "general"},
                   {GRAPHICS_OPTIONS, "graphics"},
                   {ADVANCED_GRAPHICS_OPTIONS, "advanced_graphics"},
                   {CONSOLE_OPTIONS, "console"},
                   {HOTKEY_OPTIONS, "hotkeys"}};
    for (int Engine = 0; Engine <= 2; ++Engine) {
        SCOPED_TRACE(Engine);
        TShellDriver Driver("engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        for (const auto& Dialog : Dialogs) {
            SCOPED_TRACE(Dialog.Name);
            PostControlMessage(Dialog.Type, 0, 0);
            ASSERT_TRUE(Driver.waitUntil([] { return OpenDialog() != nullptr; }));
            ASSERT_TRUE(Driver.runPasses(2));
            EXPECT_TRUE(Driver.screenshot("options_" + std::string(Dialog.Name) + "_engine_" + std::to_string(Engine)));
            CloseModalWindow();
            SetActionState(ACTIONSTATE_NONE);
            GetControlMessageQueue().clear();
            ASSERT_TRUE(Driver.runPasses(1));
        }
    }
}

// An engine named on the command line starts untested; the options probe the engines when they open, in a child
// process beside the running engine, which stays, as does the configuration. The engine that runs, and one that ran
// before a switch, can be chosen whatever the probe found: here the client's probe (both engines usable through
// Mesa) and a probe that ends without findings.
TEST(TOptionsScreens, AfterANamedEngineAndASwitchTheOptionsOfferEveryEngineThatRuns) {
    struct {
        const char* Name;
        std::vector<std::string> Probe;
        bool DirectX9Found;
    } Cases[] = {
        {"the client's probe", {std::string(OLVEK_BUILD_DIR) + "/app/olvek-engine-probe"}, true},
        {"a probe without findings", {"/bin/true"}, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EngineAvailabilityFlags = 0;
        EngineProbeCommand = Case.Probe;
        TShellDriver Driver("engine 1");
        ASSERT_TRUE(Driver.running());
        // Opens the options and reads which engines may be chosen: DirectX5, DirectX9, OpenGL.
        auto Offered = [&] {
            PostControlMessage(ADVANCED_GRAPHICS_OPTIONS, 0, 0);
            EXPECT_TRUE(Driver.waitUntil([] { return OpenDialog() != nullptr; }));
            auto* Body = OpenDialog() != nullptr
                             ? dynamic_cast<CAdvancedGraphicsOptionsDialog*>(OpenDialog()->getDialog())
                             : nullptr;
            std::vector<bool> Active;
            for (int Number = 0; Body != nullptr && Number < CAdvancedGraphicsOptionsDialog::ENGINE_BUTTONS; ++Number)
                Active.push_back(Body->getEngineButton(Number)->Active);
            return std::make_pair(Body, Active);
        };
        auto [Body, Active] = Offered();
        ASSERT_NE(Body, nullptr);
        // The probe runs beside the page, which offers what it finds at the frame after its answer.
        ASSERT_TRUE(Driver.waitUntil([] { return !EngineFindingsAwaited(); }, 2000));
        ASSERT_TRUE(Driver.runPasses(1));
        for (int Number = 0; Number < CAdvancedGraphicsOptionsDialog::ENGINE_BUTTONS; ++Number)
            Active[Number] = Body->getEngineButton(Number)->Active;
        EXPECT_EQ(Active, (std::vector<bool>{true, Case.DirectX9Found, true}));
        EXPECT_EQ(curEngine, ENGINE_OPENGL);
        EXPECT_EQ(Preferences.Engine, ENGINE_OPENGL);
        EXPECT_EQ(TakeSettledEngineChange(), -1);
        ClickInBody(*OpenDialog(), Body->getEngineButton(CAdvancedGraphicsOptionsDialog::BUTTON_DIRECTX5));
        EXPECT_EQ(curEngine, ENGINE_DIRECTX5);
        OpenDialog()->handleKey(27);
        ASSERT_TRUE(Driver.waitUntil([] { return OpenDialog() == nullptr; }));
        ASSERT_TRUE(Driver.runPasses(2));
        std::tie(Body, Active) = Offered();
        ASSERT_NE(Body, nullptr);
        EXPECT_EQ(Active, (std::vector<bool>{true, Case.DirectX9Found, true}));
        CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        ASSERT_TRUE(Driver.runPasses(1));
    }
    EngineProbeCommand.clear();
}

// The engine page opened while an engine named on the command line runs, beside a probe that holds its answer: the
// page opens at once with the engine that runs, frames go on being drawn and the player's click is answered while the
// probe is silent, and the engines it then finds are offered. A probe waited for in the page's making held the window
// until the probe's time ran out, and the hung probe left the other engines greyed.
TEST(TOptionsScreens, TheEnginePageDrawsAndAnswersWhileTheProbeRunsAndFillsInWhenItAnswers) {
    EngineAvailabilityFlags = 0;
    TShellDriver Driver("engine 0");
    ASSERT_TRUE(Driver.running());
    const std::string Begun = Driver.folders().file("probe-begun"), Answer = Driver.folders().file("probe-answer");
    // Takes the go-ahead, says so, and answers only when told: both hardware engines usable, then the three texts'
    // lengths, 0.
    std::string Findings = "\\001\\001\\001";
    for (int Byte = 0; Byte < 12; ++Byte) Findings += "\\000";
    EngineProbeCommand = {"/bin/sh", "-c",
                          "head -c 1 <&4 >/dev/null; : > '" + Begun + "'; while [ ! -e '" + Answer +
                              "' ]; do sleep 0.02; done; printf '" + Findings + "' >&3"};
    // Long enough for the test under load, short enough that a page waiting for the probe fails it soon.
    struct TProbeRestored {
        int TimeLimit = EngineProbeTimeLimit;
        ~TProbeRestored() {
            EngineProbeTimeLimit = TimeLimit;
            EngineProbeCommand.clear();
        }
    } Restored;
    EngineProbeTimeLimit = 8000;
    const auto Posted = std::chrono::steady_clock::now();
    PostControlMessage(ADVANCED_GRAPHICS_OPTIONS, 0, 0);
    ASSERT_TRUE(Driver.waitUntil([] { return OpenDialog() != nullptr; }));
    auto* Body = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(OpenDialog()->getDialog());
    ASSERT_NE(Body, nullptr);
    auto Offered = [&] {
        std::vector<bool> Active;
        for (int Number = 0; Number < CAdvancedGraphicsOptionsDialog::ENGINE_BUTTONS; ++Number)
            Active.push_back(Body->getEngineButton(Number)->Active);
        return Active;
    };
    // Frames drawn and a click answered while the probe, which has begun, holds its answer.
    ASSERT_TRUE(Driver.waitUntil([&] { return std::filesystem::exists(Begun); }, 500));
    const int FramesBefore = GetCurrentSurface()->FrameStatistics->getPosition();
    ASSERT_TRUE(Driver.runPasses(5));
    CGUICheckbox* Pointer = Body->getBox(CAdvancedGraphicsOptionsDialog::WINDOWS_POINTER);
    const bool Checked = Pointer->isChecked();
    int x = 0, y = 0;
    Middle(Pointer, x, y);
    Driver.click(SDL_BUTTON_LEFT, x, y);
    ASSERT_TRUE(Driver.waitUntil([&] { return Pointer->isChecked() != Checked; }, 20));
    ASSERT_TRUE(Driver.runPasses(5));
    const auto Answered = std::chrono::steady_clock::now() - Posted;
    EXPECT_FALSE(std::filesystem::exists(Answer));
    EXPECT_LT(Answered, std::chrono::milliseconds(EngineProbeTimeLimit / 2));
    EXPECT_GE((GetCurrentSurface()->FrameStatistics->getPosition() - FramesBefore + TTimingStatistics::CAPACITY) %
                  TTimingStatistics::CAPACITY,
              10);
    EXPECT_EQ(Offered(), (std::vector<bool>{true, false, false}));
    // The answer fills the page in.
    { std::ofstream(Answer) << "answer"; }
    EXPECT_TRUE(Driver.waitUntil([&] { return Offered() == std::vector<bool>{true, true, true}; }, 500));
    EXPECT_EQ(curEngine, ENGINE_DIRECTX5);
    EXPECT_EQ(Preferences.Engine, ENGINE_DIRECTX5);
    CloseModalWindow();
    SetActionState(ACTIONSTATE_NONE);
}

TEST(TOptionsScreens, TheEngineSwitchedFromTheDialogKeepsThePicture) {
    // The engines scale the title picture each in its own way: an engine switched to draws what it draws when the
    // program starts with it.
    for (const int Engine : {ENGINE_OPENGL, ENGINE_DIRECTX9}) {
        TShellDriver Fresh("engine " + std::to_string(Engine));
        ASSERT_TRUE(Fresh.running());
        Preferences.WindowsMousepointer = true;
        ASSERT_TRUE(Fresh.runPasses(2));
        ASSERT_TRUE(Fresh.screenshot("options_started_engine_" + std::to_string(Engine)));
    }
    TShellDriver Driver("engine 0");
    ASSERT_TRUE(Driver.running());
    Preferences.WindowsMousepointer = true;
    // An engine named on the command line skips the detection, and the options find no probe program beside the
    // tests: both others count as found.
    EngineAvailabilityFlags = OPENGL_AVAILABLE | DIRECTX9_AVAILABLE;
    ASSERT_TRUE(Driver.runPasses(2));
    ASSERT_TRUE(Driver.screenshot("options_switch_reference"));
    for (const int Engine : {ENGINE_OPENGL, ENGINE_DIRECTX9}) {
        SCOPED_TRACE(Engine);
        PostControlMessage(ADVANCED_GRAPHICS_OPTIONS, 0, 0);
        ASSERT_TRUE(Driver.waitUntil([] { return OpenDialog() != nullptr; }));
        auto* Body = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(OpenDialog()->getDialog());
        ASSERT_NE(Body, nullptr);
        CGUITextButton* Button =
            Body->getEngineButton(Engine == ENGINE_OPENGL ? CAdvancedGraphicsOptionsDialog::BUTTON_OPENGL
                                                          : CAdvancedGraphicsOptionsDialog::BUTTON_DIRECTX9);
        ASSERT_TRUE(Button->Active);
        ClickInBody(*OpenDialog(), Button);
        EXPECT_EQ(curEngine, Engine);
        ASSERT_TRUE(Driver.runPasses(3));
        ASSERT_NE(OpenDialog(), nullptr);
        EXPECT_EQ(Body->getPressedEngineButton(), static_cast<CGUIButton*>(Button));
        ASSERT_TRUE(Driver.screenshot("options_switch_dialog_engine_" + std::to_string(Engine)));
        // Cancel: the switch stays, the game goes on below.
        OpenDialog()->handleKey(27);
        ASSERT_TRUE(Driver.waitUntil([] { return OpenDialog() == nullptr; }));
        ASSERT_TRUE(Driver.runPasses(2));
        EXPECT_EQ(curEngine, Engine);
        const std::string Name = "options_switch_engine_" + std::to_string(Engine);
        ASSERT_TRUE(Driver.screenshot(Name));
        EXPECT_LE(LargestDifference(TShellDriver::screenshotPath(Name),
                                    TShellDriver::screenshotPath("options_started_engine_" + std::to_string(Engine))),
                  3);
    }
}
