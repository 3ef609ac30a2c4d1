/*
 * Builds the options page from the saved preferences, keeps it in step with the graphics engine
 * while it is shown, and writes the settings back on OK. Choosing an engine and moving the
 * frame-rate slider act at once through handleEvent, whereas brightness and the four boxes wait
 * for OK. Each draw looks again at EngineAvailabilityFlags and curEngine, so the engine buttons
 * follow these rather than the last click. The tables of engines and box labels are indexed by the
 * enums of the class, so their orders must match.
 */
#include "dialogs/advanced_graphics_options_dialog.h"

#include <algorithm>
#include <cstdio>

#include "app/frame_drawing.h"
#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/preferences.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/general_options_dialog.h"
#include "foundation/system_information.h"
#include "graphics/engine_detection.h"
#include "graphics/font.h"
#include "graphics/surface.h"
#include "gui/button_slider.h"
#include "gui/checkbox.h"
#include "gui/slider.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int ADVANCED_GRAPHICS_OPTIONS_BODY_WIDTH = 230, ADVANCED_GRAPHICS_OPTIONS_BODY_HEIGHT = 277;
constexpr int ENGINE_BUTTONS_Y = 15, ENGINE_BUTTON_DISTANCE = 70;
constexpr int LIGHT_TEXT_Y = 44, LIGHT_SLIDER_Y = 58, ADVANCED_GRAPHICS_OPTIONS_SLIDER_HEIGHT = 16;
constexpr int BOXES_Y = 84, ADVANCED_GRAPHICS_OPTIONS_BOX_HEIGHT = 22, ADVANCED_GRAPHICS_OPTIONS_BOX_DISTANCE = 28;
constexpr int FRAME_RATE_TEXT_Y = 200, FRAME_RATE_SLIDER_Y = 214, MEASURED_TEXT_Y = 240;
constexpr int LIGHT_MAXIMUM = 128, LIGHT_PAGE = 8;
// The slider ends one step above UNLIMITED_ABOVE: its last position, 201, is shown as "max", while
// 200 is still shown as a number.
constexpr int FRAME_RATE_MINIMUM = 10, FRAME_RATE_MAXIMUM = 201, FRAME_RATE_PAGE = 11, UNLIMITED_ABOVE = 200;

enum : int {
    ADVANCED_GRAPHICS_OPTIONS_EVENT_OK = 1,
    ADVANCED_GRAPHICS_OPTIONS_EVENT_CANCEL = 2,
    EVENT_SLIDER = 21,
    ADVANCED_GRAPHICS_OPTIONS_EVENT_HELP = 701,
    // These three must stay consecutive and in the order of ENGINES, because handleEvent subtracts
    // EVENT_DIRECTX5 to find the row.
    EVENT_DIRECTX5 = 800,
    EVENT_DIRECTX9 = 801,
    EVENT_OPENGL = 802,
};

struct TEngineButton {
    const char* Caption;
    const char* HelpText;
    int Event;
    int Engine;
};
constexpr TEngineButton ENGINES[CAdvancedGraphicsOptionsDialog::ENGINE_BUTTONS] = {
    {"DirectX5", "Switch to DirectX 5 Engine", EVENT_DIRECTX5, ENGINE_DIRECTX5},
    {"DirectX9", "Switch to DirectX 9 Engine", EVENT_DIRECTX9, ENGINE_DIRECTX9},
    {"OpenGL", "Switch to OpenGL Engine", EVENT_OPENGL, ENGINE_OPENGL},
};

constexpr const char* BOX_LABELS[CAdvancedGraphicsOptionsDialog::BOXES] = {
    "Show Light Effects",
    "Don't Stretch/Shrink Game Window",
    "Antialiasing",
    "Windows Mouse Pointer",
};

int SliderValue(const CGUIButtonSlider* Slider) { return Slider->Slider->_Value; }
}  // namespace

CAdvancedGraphicsOptionsDialog::CAdvancedGraphicsOptionsDialog() {
    setSize(ADVANCED_GRAPHICS_OPTIONS_BODY_WIDTH, ADVANCED_GRAPHICS_OPTIONS_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Select graphics engine:", 0, 0));
    const bool Full = Preferences.ViewMode == FULLSCREEN_MODE;
    for (int Number = 0; Number < ENGINE_BUTTONS; ++Number) {
        EngineButtons[Number] = new CGUITextButton(ENGINES[Number].Caption, 19, 20, ENGINES[Number].HelpText,
                                                   Number * ENGINE_BUTTON_DISTANCE, ENGINE_BUTTONS_Y, this,
                                                   ENGINES[Number].Event);
        EngineButtons[Number]->setRadioButtonGroup(&EngineGroup);
        appendChild(EngineButtons[Number]);
    }
    EngineGroup.Selected = nullptr;
    EnginesChoosable = !Full;
    if (Full) {
        // In full screen no engine can be chosen here: the buttons are made inactive, and with
        // EnginesChoosable false followAvailableEngines leaves them so in later frames.
        for (CGUITextButton* Button : EngineButtons) Button->Active = false;
    } else {
        ProbeEnginesForOptions();
        followAvailableEngines();
        // The boxes do not exist yet, so followEngine passes over antialiasing here; the end of
        // the constructor sets it, in full screen too.
        followEngine();
    }

    LightSlider = new CGUIButtonSlider(0, LIGHT_MAXIMUM, Preferences.BasicBrightness, LIGHT_PAGE, this, EVENT_SLIDER);
    appendChild(LightSlider);
    placeChildSized(LightSlider, 0, LIGHT_SLIDER_Y, ADVANCED_GRAPHICS_OPTIONS_BODY_WIDTH,
                    ADVANCED_GRAPHICS_OPTIONS_SLIDER_HEIGHT);
    // In the order of the box enum, since the loop pairs value, label and box by number.
    const bool Values[BOXES] = {Preferences.LightEffects, Preferences.NoStretching == NO_STRETCHING_ON,
                                Preferences.Antialiasing, Preferences.WindowsMousepointer};
    for (int Number = 0; Number < BOXES; ++Number) {
        Boxes[Number] = new CGUICheckbox(BOX_LABELS[Number], nullptr, 0);
        appendChild(Boxes[Number]);
        placeChildSized(Boxes[Number], 0, BOXES_Y + Number * ADVANCED_GRAPHICS_OPTIONS_BOX_DISTANCE,
                        ADVANCED_GRAPHICS_OPTIONS_BODY_WIDTH, ADVANCED_GRAPHICS_OPTIONS_BOX_HEIGHT);
        Boxes[Number]->setChecked(Values[Number]);
    }
    if (!GetCurrentSurface()->supportsLightEffects()) Boxes[LIGHT_EFFECTS]->setActive(false);
    // A saved limit below 10, such as 0, is raised to the slider's lowest position.
    FrameRateSlider = new CGUIButtonSlider(FRAME_RATE_MINIMUM, FRAME_RATE_MAXIMUM,
                                           std::max(Preferences.ConfineFramerate, FRAME_RATE_MINIMUM),
                                           FRAME_RATE_PAGE, this, EVENT_SLIDER);
    appendChild(FrameRateSlider);
    placeChildSized(FrameRateSlider, 0, FRAME_RATE_SLIDER_Y, ADVANCED_GRAPHICS_OPTIONS_BODY_WIDTH,
                    ADVANCED_GRAPHICS_OPTIONS_SLIDER_HEIGHT);
    FrameRateSlider->Slider->setValue(std::max(Preferences.ConfineFramerate, FRAME_RATE_MINIMUM));
    Boxes[ANTIALIASING]->setActive(curEngine != ENGINE_DIRECTX5);
}

CAdvancedGraphicsOptionsDialog::~CAdvancedGraphicsOptionsDialog() = default;

std::string CAdvancedGraphicsOptionsDialog::lightText() const {
    // Multiplying before the whole-number division matters: 32 gives 3200 / 128 = 25, while
    // dividing first would give 0 for every value below 128.
    return "Set ambient light: " + std::to_string(SliderValue(LightSlider) * 100 / LIGHT_MAXIMUM) + " %";
}

std::string CAdvancedGraphicsOptionsDialog::frameRateText() const {
    const int Value = SliderValue(FrameRateSlider);
    return "Adjust framerate limit: " + (Value > UNLIMITED_ABOVE ? std::string("max") : std::to_string(Value));
}

void CAdvancedGraphicsOptionsDialog::followEngine() {
    for (int Number = 0; Number < ENGINE_BUTTONS; ++Number)
        if (ENGINES[Number].Engine == curEngine) EngineGroup.Selected = EngineButtons[Number];
    // DirectX 5 is the one engine for which the antialiasing box is disabled; the null check
    // serves the call made by the constructor before the boxes exist.
    if (Boxes[ANTIALIASING] != nullptr) Boxes[ANTIALIASING]->setActive(curEngine != ENGINE_DIRECTX5);
}

void CAdvancedGraphicsOptionsDialog::followAvailableEngines() {
    if (!EnginesChoosable) return;
    // The DirectX 5 button is not tied to a flag here and keeps the state it already has.
    EngineButtons[BUTTON_DIRECTX9]->Active = (EngineAvailabilityFlags & DIRECTX9_AVAILABLE) != 0;
    EngineButtons[BUTTON_OPENGL]->Active = (EngineAvailabilityFlags & OPENGL_AVAILABLE) != 0;
}

void CAdvancedGraphicsOptionsDialog::draw(int Surface, int x, int y) {
    // The engine probe runs beside the page, and the frames collect its findings as they come.
    followAvailableEngines();
    CGUIComposite::draw(Surface, x, y);
    // These texts are drawn directly instead of being children, so each frame shows the current
    // slider positions and the measured rate.
    PrintText(Surface, x, y + LIGHT_TEXT_Y, LABEL_STYLE, lightText().c_str());
    PrintText(Surface, x, y + FRAME_RATE_TEXT_Y, LABEL_STYLE, frameRateText().c_str());
    char Measured[64];
    std::snprintf(Measured, sizeof(Measured), "Current framerate: %2.2f", GetCurrentSurface()->FramesPerSecond);
    PrintText(Surface, x, y + MEASURED_TEXT_Y, LABEL_STYLE, Measured);
    // Sets the selection back to the engine in force, so a click that did not lead to a switch
    // does not stay selected.
    followEngine();
}

void CAdvancedGraphicsOptionsDialog::limitFrameRate(int Limit) { GetCurrentSurface()->setFrameRateLimit(Limit); }

void CAdvancedGraphicsOptionsDialog::handleEvent(int Event) {
    switch (Event) {
        case EVENT_DIRECTX5:
        case EVENT_DIRECTX9:
        case EVENT_OPENGL:
            // For OpenGL, 802 - 800 gives row 2. The limit is then set again on what is now the
            // current surface, taken from the slider because the preference changes only on OK.
            SwitchGraphicsEngine(ENGINES[Event - EVENT_DIRECTX5].Engine);
            limitFrameRate(SliderValue(FrameRateSlider));
            break;
        case EVENT_SLIDER:
            // Both sliders send this event, so moving the light slider merely sets the same
            // frame-rate limit again.
            limitFrameRate(SliderValue(FrameRateSlider));
            break;
        case ADVANCED_GRAPHICS_OPTIONS_EVENT_OK: {
            // Has to be worked out before the preference is overwritten below: it is true only
            // when the box goes from off to on, and only then is the window laid out again.
            const bool StretchingOff =
                Preferences.NoStretching != NO_STRETCHING_ON && Boxes[NO_STRETCHING]->isChecked();
            SetBasicBrightness(SliderValue(LightSlider));
            Preferences.NoStretching = Boxes[NO_STRETCHING]->isChecked() ? NO_STRETCHING_ON : NO_STRETCHING_OFF;
            Preferences.Antialiasing = Boxes[ANTIALIASING]->isChecked();
            Preferences.WindowsMousepointer = Boxes[WINDOWS_POINTER]->isChecked();
            Preferences.LightEffects = Boxes[LIGHT_EFFECTS]->isChecked();
            Preferences.ConfineFramerate = SliderValue(FrameRateSlider);
            limitFrameRate(Preferences.ConfineFramerate);
            GetCurrentSurface()->setAntialiasing(Preferences.Antialiasing);
            if (StretchingOff && MainWindow != nullptr) MainWindow->doLayout();
            SetActionState(ACTIONSTATE_NONE);
            break;
        }
        case ADVANCED_GRAPHICS_OPTIONS_EVENT_CANCEL:
            // Goes back to the saved limit; an engine switched in the meantime stays, as nothing
            // here restores the earlier one.
            limitFrameRate(Preferences.ConfineFramerate);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case ADVANCED_GRAPHICS_OPTIONS_EVENT_HELP:
            OpenWebAddress(OptionsManualAddress("#graphicsoptions").c_str());
            break;
        default:
            break;
    }
}
