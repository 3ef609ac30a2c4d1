// The options dialogs drawn by the whole client on each engine, saved as screenshots for a person to look at, and
// the engine switched from the advanced graphics options while the program runs.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "dialogs/advanced_graphics_options_dialog.h"
#include "dialogs/modal_dialog.h"
#include "foundation/system_information.h"
#include "graphics/engine_detection.h"
#include "graphics/surface.h"
#include "gui/text_button.h"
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
            EXPECT_TRUE(
                Driver.screenshot("options_" + std::string(Dialog.Name) + "_engine_" + std::to_string(Engine)));
            CloseModalWindow();
            SetActionState(ACTIONSTATE_NONE);
            GetControlMessageQueue().clear();
            ASSERT_TRUE(Driver.runPasses(1));
        }
    }
}

// An engine named on the command line runs untested: the others, OpenGL among them, are greyed, and the one running
// still shows as chosen, as it does where the others may be chosen.
TEST(TOptionsScreens, TheEngineNamedOnTheCommandLineShowsChosenThoughTheButtonsAreGreyed) {
    TShellDriver Driver("engine 1");
    ASSERT_TRUE(Driver.running());
    Preferences.WindowsMousepointer = true;
    TRectangle Shown;
    for (const int Flags : {OPENGL_AVAILABLE | DIRECTX9_AVAILABLE, 0}) {
        SCOPED_TRACE(Flags);
        EngineAvailabilityFlags = Flags;
        PostControlMessage(ADVANCED_GRAPHICS_OPTIONS, 0, 0);
        ASSERT_TRUE(Driver.waitUntil([] { return OpenDialog() != nullptr; }));
        auto* Body = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(OpenDialog()->getDialog());
        ASSERT_NE(Body, nullptr);
        CGUITextButton* OpenGL = Body->getEngineButton(CAdvancedGraphicsOptionsDialog::BUTTON_OPENGL);
        EXPECT_EQ(OpenGL->Active, Flags != 0);
        EXPECT_EQ(Body->getPressedEngineButton(), static_cast<CGUIButton*>(OpenGL));
        const TRectangle Dialog = OpenDialog()->getRect(), Inner = Body->getRect(), Button = OpenGL->getRect();
        Shown = {Dialog.x + Inner.x + Button.x, Dialog.y + Inner.y + Button.y, Button.width, Button.height};
        ASSERT_TRUE(Driver.runPasses(2));
        ASSERT_TRUE(Driver.screenshot("options_named_engine_" + std::string(Flags != 0 ? "choosable" : "greyed")));
        CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        ASSERT_TRUE(Driver.runPasses(1));
    }
    EXPECT_EQ(LargestDifference(TShellDriver::screenshotPath("options_named_engine_choosable"),
                                TShellDriver::screenshotPath("options_named_engine_greyed"), Shown),
              0);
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
    // An engine named on the command line skips the detection: both others count as found.
    EngineAvailabilityFlags = OPENGL_AVAILABLE | DIRECTX9_AVAILABLE;
    ASSERT_TRUE(Driver.runPasses(2));
    ASSERT_TRUE(Driver.screenshot("options_switch_reference"));
    for (const int Engine : {ENGINE_OPENGL, ENGINE_DIRECTX9}) {
        SCOPED_TRACE(Engine);
        PostControlMessage(ADVANCED_GRAPHICS_OPTIONS, 0, 0);
        ASSERT_TRUE(Driver.waitUntil([] { return OpenDialog() != nullptr; }));
        auto* Body = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(OpenDialog()->getDialog());
        ASSERT_NE(Body, nullptr);
        CGUITextButton* Button = Body->getEngineButton(Engine == ENGINE_OPENGL
                                                           ? CAdvancedGraphicsOptionsDialog::BUTTON_OPENGL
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
