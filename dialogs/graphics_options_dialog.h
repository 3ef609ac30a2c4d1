// The graphics options: windowed or full screen, and the full-screen mode out of those the engine offers.
#pragma once
#include <memory>
#include <string>

#include "appstate/display_mode.h"
#include "gui/composite.h"

class CGUICheckbox;
class CGUIListbox;

class CGraphicsOptionsDialog : public CGUIComposite {
public:
    CGraphicsOptionsDialog();
    ~CGraphicsOptionsDialog() override;
    // Up and down move the mode list's selection; other keys are ignored.
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    CGUICheckbox* getFullscreen() const { return Fullscreen; }
    CGUIListbox* getModeList() const { return ModeList; }

    // "1024*768, 32 Bits, 60 Hz"; no frequency part for a frequency of 0.
    static std::string ModeLine(const TDisplayMode& Mode);

private:
    CGUICheckbox* Fullscreen = nullptr;  // children
    CGUIListbox* ModeList = nullptr;
    std::unique_ptr<TDisplayMode[]> Modes;
    int NumberOfModes = 0;
};
