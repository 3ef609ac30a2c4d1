// A button that cycles through three states, each with its own skins and event.
#pragma once
#include <array>

#include "gui/button.h"

struct TRotateButtonState {
    int UpSkin = 0;
    int DownSkin = 0;
    CGUIComponent* Receiver = nullptr;
    int Event = 0;
};

class CGUIRotateButton : public CGUIButton {
public:
    static constexpr int NUMBER_OF_STATES = 3;

    CGUIRotateButton(int X, int Y, const TRotateButtonState States[NUMBER_OF_STATES]);

    // A click sends the current state's event, then shows the next state. The size stays.
    bool handleLeftButtonUp(int x, int y, int Flags) override;

    int getCurrentState() const { return CurrentState; }
    // Shows the first state again.
    void reset();

private:
    int CurrentState = 0;
    int NumberOfStates = NUMBER_OF_STATES;
    std::array<int, NUMBER_OF_STATES> UpSkins{};
    std::array<int, NUMBER_OF_STATES> DownSkins{};
    std::array<CGUIEventTarget, NUMBER_OF_STATES> Targets{};
};
