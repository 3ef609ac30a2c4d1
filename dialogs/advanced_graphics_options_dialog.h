// The advanced graphics options: the engine (switched at once), ambient light, light effects, stretching,
// antialiasing, the pointer and the frame-rate limit (previewed at once, restored by Cancel).
#pragma once
#include <array>
#include <string>

#include "gui/button.h"
#include "gui/composite.h"

class CGUIButtonSlider;
class CGUICheckbox;
class CGUITextButton;

class CAdvancedGraphicsOptionsDialog : public CGUIComposite {
public:
    enum : int { LIGHT_EFFECTS, NO_STRETCHING, ANTIALIASING, WINDOWS_POINTER, BOXES };
    // The engine buttons, left to right.
    enum : int { BUTTON_DIRECTX5, BUTTON_DIRECTX9, BUTTON_OPENGL, ENGINE_BUTTONS };

    CAdvancedGraphicsOptionsDialog();
    ~CAdvancedGraphicsOptionsDialog() override;
    // The children, the three texts, then the current engine's button pressed again.
    void draw(int Surface, int x, int y) override;
    void handleEvent(int Event) override;

    // "Set ambient light: 25 %"
    std::string lightText() const;
    // "Adjust framerate limit: max" above 200.
    std::string frameRateText() const;
    // Presses the current engine's button and lets antialiasing follow the engine.
    void followEngine();
    // Outside full screen, offers the engines found usable so far: the engine probe may still be running when the
    // page opens, and what it finds later shows at the next frame.
    void followAvailableEngines();

    CGUITextButton* getEngineButton(int Number) const { return EngineButtons[Number]; }
    CGUIButton* getPressedEngineButton() const { return EngineGroup.Selected; }
    CGUIButtonSlider* getLightSlider() const { return LightSlider; }
    CGUIButtonSlider* getFrameRateSlider() const { return FrameRateSlider; }
    CGUICheckbox* getBox(int Number) const { return Boxes[Number]; }

private:
    void limitFrameRate(int Limit);

    std::array<CGUITextButton*, ENGINE_BUTTONS> EngineButtons{};  // children
    TRadioButtonGroup EngineGroup;
    CGUIButtonSlider* LightSlider = nullptr;
    CGUIButtonSlider* FrameRateSlider = nullptr;
    std::array<CGUICheckbox*, BOXES> Boxes{};
    bool EnginesChoosable = false;  // outside full screen
};
