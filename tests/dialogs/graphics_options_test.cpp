/*
 * Drives the graphics options dialog and the advanced one through the dialog factory, against a
 * recording surface that lists display modes of the test's choosing. Each test sets the globals a
 * dialog starts from, such as Preferences, curEngine and the surface's mode list, before it calls
 * open(), then sends keys, clicks or event numbers. The results are read back from Preferences,
 * the surface, the control message queue and the recorded view modes. The fixture resets or
 * restores this shared state around every test, so no test depends on the one before it.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "dialogs/advanced_graphics_options_dialog.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/graphics_options_dialog.h"
#include "foundation/system_information.h"
#include "platform/key_codes.h"
#include "graphics/engine_detection.h"
#include "gui/button_slider.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "gui/slider.h"
#include "gui/text_button.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/gui/recording_surface.h"

namespace {
// A recording engine that lists the modes it is given.
class CModeListingSurface : public CRecordingSurface {
public:
    // The list is read at the moment of the call, so a test changes Listed before opening the
    // dialog that is to show it.
    int getDisplayModes(TDisplayMode** Modes) override { return handOutDisplayModes(Listed, Modes); }
    bool supportsLightEffects() override { return LightEffects; }
    std::vector<TDisplayMode> Listed;
    bool LightEffects = true;
};

// Kept at namespace scope so that the view mode callback can reach it without a capture. It
// outlives the fixture, which is why SetUp empties it.
std::vector<int> ViewModes;

// Holds the surface and the saved engine globals for both dialogs. Preferences is simply reset to
// its defaults, while the engine globals are saved and put back because they belong to the engine
// detection and have no default here.
class GraphicsOptionsTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        auto Owned = std::make_unique<CModeListingSurface>();
        // The raw pointer has to be taken before the move, since Owned is null afterwards. The
        // surface belongs to the surface module from then on; the fixture only borrows it to set
        // modes and read limits.
        Surface = Owned.get();
        SetSurfaceForTests(std::move(Owned));
        Preferences = TPreferences();
        ViewModes.clear();
        FrameCallbacks().SetViewMode = [](int Mode) { ViewModes.push_back(Mode); };
        SavedFlags = EngineAvailabilityFlags;
        SavedEngine = curEngine;
        GetControlMessageQueue().clear();
    }
    void TearDown() override {
        GetControlMessageQueue().clear();
        // Removed so that later tests do not go on recording into ViewModes.
        FrameCallbacks().SetViewMode = nullptr;
        EngineAvailabilityFlags = SavedFlags;
        curEngine = SavedEngine;
        SurfaceExitInstance();
        Preferences = TPreferences();
        DialogScene::TearDown();
    }
    // Builds the dialog from a hand-made message, so the real queue is neither read nor changed.
    // The action state is set to dialog first; a later ACTIONSTATE_NONE therefore shows that the
    // dialog closed itself. The caller owns the result.
    std::unique_ptr<CGUIModalDialog> open(int Type) {
        SetActionState(ACTIONSTATE_DIALOG);
        CMessageQueue::TMessageData Message{Type, 0, 0};
        return std::unique_ptr<CGUIModalDialog>(DialogFactory::createDialog({&Message}));
    }
    static std::vector<std::string> lines(CGUIListbox& List) {
        std::vector<std::string> Lines;
        for (int Line = 0; Line < List.getNumberOfLines(); ++Line) Lines.push_back(List.getLineText(Line));
        return Lines;
    }

    CModeListingSurface* Surface = nullptr;
    std::uint8_t SavedFlags = 0;
    int SavedEngine = 0;
};

TEST_F(GraphicsOptionsTest, ModeLinesAndTheSelectionOfTheStoredMode) {
    const TDisplayMode Big{1024, 768, 32, 60}, Small{800, 600, 16, 0};
    const struct {
        std::vector<TDisplayMode> Listed;
        TDisplayMode Stored;
        int Selected;
    } Cases[] = {
        {{Big, Small}, Small, 1},
        {{Big, Small}, {}, 0},
        {{Big, Small}, {800, 600, 16, 60}, 0},  // equal in all four values only
        {{Small, Big, Small}, Small, 2},        // the later of two equal modes
        {{}, Small, -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Selected);
        Surface->Listed = Case.Listed;
        Preferences.FullscreenMode = Case.Stored;
        auto Dialog = open(GRAPHICS_OPTIONS);
        auto* Body = dynamic_cast<CGraphicsOptionsDialog*>(Dialog->getDialog());
        ASSERT_NE(Body, nullptr);
        EXPECT_EQ(Body->getModeList()->getSelectedLine(), Case.Selected);
    }
    // The last case left the mode list empty, so caption and buttons are checked here without a
    // single mode.
    auto Dialog = open(GRAPHICS_OPTIONS);
    EXPECT_STREQ(Dialog->getCaption(), "Graphics Options");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok", "Help"}));
    Surface->Listed = {Big, Small};
    Dialog = open(GRAPHICS_OPTIONS);
    // A refresh rate of 0 is left out of the text: the first mode ends in "60 Hz", the second
    // stops after its bits.
    EXPECT_EQ(lines(*dynamic_cast<CGraphicsOptionsDialog*>(Dialog->getDialog())->getModeList()),
              (std::vector<std::string>{"1024*768, 32 Bits, 60 Hz", "800*600, 16 Bits"}));
}

// Follows Ok with modes and without, then the two ways out of the dialog to somewhere else:
// Advanced through the queue and Help through the browser.
TEST_F(GraphicsOptionsTest, OkStoresTheModeAndSwitchesTheViewUnlessNoModeIsThere) {
    Surface->Listed = {{1024, 768, 32, 60}, {800, 600, 16, 0}};
    auto Dialog = open(GRAPHICS_OPTIONS);
    auto* Body = dynamic_cast<CGraphicsOptionsDialog*>(Dialog->getDialog());
    Dialog->handleKey(KEY_DOWN);
    Body->getFullscreen()->setChecked(true);
    Dialog->handleKey(13);
    EXPECT_EQ(Preferences.FullscreenMode, (TDisplayMode{800, 600, 16, 0}));
    EXPECT_EQ(ViewModes, std::vector<int>{FULLSCREEN_MODE});
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    // Now Ok has no line to take a mode from. The fullscreen box is ticked all the same, to show
    // that the tick alone does not switch the view.
    Surface->Listed.clear();
    Preferences.FullscreenMode = {};
    Dialog = open(GRAPHICS_OPTIONS);
    dynamic_cast<CGraphicsOptionsDialog*>(Dialog->getDialog())->getFullscreen()->setChecked(true);
    // Event 1 is Ok, sent straight to the body without going through the frame's button.
    Dialog->getDialog()->handleEvent(1);
    EXPECT_EQ(Preferences.FullscreenMode, TDisplayMode{});
    // Still the single entry from the first Ok, so the second one did not call the view mode
    // callback.
    EXPECT_EQ(ViewModes, std::vector<int>{FULLSCREEN_MODE});

    // Advanced comes back through the queue: 39 first, then this dialog, then what waited.
    PostControlMessage(OPTIONS, 0, 0);
    // OPTIONS was posted before the dialog opened. Were the messages of Advanced merely appended,
    // 37 would come out first; the expected order 39, 38, 37 proves they go in front of what
    // waits.
    Dialog = open(GRAPHICS_OPTIONS);
    Dialog->getDialog()->handleEvent(407);
    std::vector<int> Types;
    while (GetControlMessageQueue().size() > 0) Types.push_back(GetControlMessageQueue().pop().Type);
    EXPECT_EQ(Types, (std::vector<int>{39, 38, 37}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    Dialog = open(GRAPHICS_OPTIONS);
    // Help is the third button, after Cancel and Ok.
    click(*Dialog, Dialog->getThirdButton());
    EXPECT_EQ(OpenedAddresses,
              std::vector<std::string>{"https://olvek.test/guides/?page=manual&section=options#graphicsoptions"});
}

// Checks which of the three engine buttons can be pressed and which one is. As the cases show,
// button 0 stands for DirectX 5, button 1 for DirectX 9 and button 2 for OpenGL.
TEST_F(GraphicsOptionsTest, EngineButtonsFollowDetectionViewModeAndTheEngineInUse) {
    const struct {
        int ViewMode;
        std::uint8_t Flags;
        int Engine;
        // Indexed by button number. In windowed mode button 0 is active whatever the flags say;
        // the others need their flag or have to be the engine in use.
        std::vector<bool> Active;
        int Pressed;  // -1 none
    } Cases[] = {
        {WINDOWED_MODE, OPENGL_AVAILABLE | DIRECTX9_AVAILABLE, ENGINE_OPENGL, {true, true, true}, 2},
        {WINDOWED_MODE, OPENGL_AVAILABLE, ENGINE_DIRECTX5, {true, false, true}, 0},
        {WINDOWED_MODE, 0, ENGINE_DIRECTX9, {true, true, false}, 1},  // the engine running can be chosen
        {FULLSCREEN_MODE, OPENGL_AVAILABLE | DIRECTX9_AVAILABLE, ENGINE_OPENGL, {false, false, false}, -1},
    };
    // The fullscreen case runs OpenGL with both flags set, yet no button is active and none is
    // pressed: the view mode overrules detection.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Engine);
        Preferences.ViewMode = Case.ViewMode;
        EngineAvailabilityFlags = Case.Flags;
        curEngine = Case.Engine;
        auto Dialog = open(ADVANCED_GRAPHICS_OPTIONS);
        auto* Body = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(Dialog->getDialog());
        ASSERT_NE(Body, nullptr);
        for (int Number = 0; Number < 3; ++Number)
            EXPECT_EQ(Body->getEngineButton(Number)->Active, Case.Active[Number]);
        EXPECT_EQ(Body->getPressedEngineButton(),
                  Case.Pressed < 0 ? nullptr : static_cast<CGUIButton*>(Body->getEngineButton(Case.Pressed)));
        // The antialiasing box depends on the engine alone, so it stays active in the fullscreen
        // case although the engine buttons are not.
        EXPECT_EQ(Body->getBox(CAdvancedGraphicsOptionsDialog::ANTIALIASING)->isActive(),
                  Case.Engine != ENGINE_DIRECTX5);
    }
    // A refused switch leaves another engine in use: the next frame presses its button again.
    Preferences.ViewMode = WINDOWED_MODE;
    curEngine = ENGINE_DIRECTX5;
    EngineAvailabilityFlags = OPENGL_AVAILABLE;
    auto Dialog = open(ADVANCED_GRAPHICS_OPTIONS);
    auto* Body = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(Dialog->getDialog());
    EXPECT_FALSE(Body->getBox(CAdvancedGraphicsOptionsDialog::ANTIALIASING)->isActive());
    // Changes the engine behind the open dialog. Button and antialiasing box are only expected to
    // follow once followEngine() has run.
    curEngine = ENGINE_OPENGL;
    Body->followEngine();  // as every frame does after drawing
    EXPECT_EQ(Body->getPressedEngineButton(), static_cast<CGUIButton*>(Body->getEngineButton(2)));
    EXPECT_TRUE(Body->getBox(CAdvancedGraphicsOptionsDialog::ANTIALIASING)->isActive());
}

// Covers the texts beside the sliders, the live preview of the frame rate limit with its undo on
// Cancel, and what Ok stores.
TEST_F(GraphicsOptionsTest, LightAndFrameRateTextsThePreviewAndCancel) {
    Preferences.ViewMode = WINDOWED_MODE;
    curEngine = ENGINE_OPENGL;
    // Below what the slider offers: the text further down reads 10, not 5.
    Preferences.ConfineFramerate = 5;
    auto Dialog = open(ADVANCED_GRAPHICS_OPTIONS);
    EXPECT_STREQ(Dialog->getCaption(), "Advanced Graphics Options");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok", "Help"}));
    auto* Body = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(Dialog->getDialog());
    EXPECT_EQ(Body->lightText(), "Set ambient light: 25 %");
    EXPECT_EQ(Body->frameRateText(), "Adjust framerate limit: 10");
    Preferences.ConfineFramerate = 50;
    Surface->setFrameRateLimit(50);
    // One step past the highest numbered limit, 201 stands for no limit. The text says "max" and
    // the surface receives NO_FRAME_RATE_LIMIT instead of the number 201.
    Body->getFrameRateSlider()->Slider->setValue(201);
    // Event 21 reports the moved slider. It changes the surface at once but leaves the preference
    // at 50, and that is the value Escape (27) brings back to the surface.
    Body->handleEvent(21);
    EXPECT_EQ(Body->frameRateText(), "Adjust framerate limit: max");
    EXPECT_EQ(Surface->FrameRateLimit, NO_FRAME_RATE_LIMIT);
    EXPECT_EQ(Preferences.ConfineFramerate, 50);
    Dialog->handleKey(27);
    EXPECT_EQ(Surface->FrameRateLimit, 50);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    // Ok: the light through the clamping setter, stretching 0 when left unchecked from undecided.
    Dialog = open(ADVANCED_GRAPHICS_OPTIONS);
    Body = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(Dialog->getDialog());
    // 128 is the full light, shown as 100 % and stored unchanged as 128.
    Body->getLightSlider()->Slider->setValue(128);
    Body->getFrameRateSlider()->Slider->setValue(120);
    Body->getBox(CAdvancedGraphicsOptionsDialog::WINDOWS_POINTER)->setChecked(false);
    EXPECT_EQ(Body->lightText(), "Set ambient light: 100 %");
    Dialog->handleKey(13);
    EXPECT_EQ(Preferences.BasicBrightness, 128);
    EXPECT_EQ(Preferences.NoStretching, NO_STRETCHING_OFF);
    EXPECT_EQ(Preferences.ConfineFramerate, 120);
    EXPECT_EQ(Surface->FrameRateLimit, 120);
    EXPECT_FALSE(Preferences.WindowsMousepointer);
    // This box was not touched, so Ok has to write back the value it was opened with.
    EXPECT_TRUE(Preferences.LightEffects);

    // An engine without light effects disables the box.
    Surface->LightEffects = false;
    Dialog = open(ADVANCED_GRAPHICS_OPTIONS);
    EXPECT_FALSE(dynamic_cast<CAdvancedGraphicsOptionsDialog*>(Dialog->getDialog())
                     ->getBox(CAdvancedGraphicsOptionsDialog::LIGHT_EFFECTS)
                     ->isActive());
}
}  // namespace
