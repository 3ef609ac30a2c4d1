// The skin button: drawn with one skin when up and another when down, it holds the capture while the left button
// is held on it and sends its event when the button is released over it. It may be inactive, show a help text,
// belong to a radio group, repeat its event while held, and blink.
#pragma once
#include <cstdint>

#include "foundation/container.h"
#include "gui/component.h"
#include "gui/event_target.h"

class CGUIButton;

// One selected button out of several; owned by the window that builds it, which also sets the first selection.
struct TRadioButtonGroup {
    CGUIButton* Selected = nullptr;  // the member clicked last
    TDynamicArray<CGUIButton*> Buttons{0, 0, 10, nullptr};
    int NumberOfButtons = 0;
};

// The mouse-wheel code of the repeat tick sent while the left button is held.
constexpr int HELD_BUTTON_REPEAT = 6;

class CGUIButton : public CGUIElement {
public:
    // Sized to the up skin. HelpText is kept as a pointer: it must live as long as the button.
    CGUIButton(int UpSkin, int DownSkin, const char* HelpText, bool Repeat, int X, int Y, CGUIComponent* Receiver,
               int Event);

    void draw(int Surface, int x, int y) override;
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    // Only the repeat tick is handled: a repeating button held with the pointer inside sends its event on it.
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleMouseIdle(int x, int y) override;
    // A button whose capture is taken away is no longer pressed.
    void releaseCapture(CGUIComponent* Component) override;
    // Its group's selection, or pressed with the pointer inside.
    virtual bool isDown();

    // The size stays.
    void setSkins(int _ButtonUp, int _ButtonDown);
    void setInactiveSkin(int _InactiveSkin);  // 0: the up skin
    // Once: a button joins one group.
    void setRadioButtonGroup(TRadioButtonGroup* Group);  // the group is not owned

    bool Active = true;           // an inactive button ignores presses and shows its inactive skin
    std::int64_t BlinkUntil = 0;  // milliseconds of GetMilliseconds; 0: not blinking

protected:
    // The release of a press: false when there was none or it ended outside, else the group selects this button.
    // Where's the pointer: the release position, or the last mouse move when NewInsideTest is false.
    bool takeClick(int x, int y, bool NewInsideTest);
    void showTooltip(const char* Text);
    // The selection of its radio group, which shows as chosen also while the button is inactive.
    bool isChosen() const { return RadioButtonGroup != nullptr && RadioButtonGroup->Selected == this; }

    int ButtonUp = 0;
    int ButtonDown = 0;
    int InactiveSkin = 0;
    bool Pressed = false;
    bool PointerInside = false;
    bool Repeat = false;
    CGUIEventTarget Target;
    TRadioButtonGroup* RadioButtonGroup = nullptr;  // not owned; the group outlives its buttons
    const char* HelpText = nullptr;                 // not owned

private:
    void testInside(int x, int y);
    void drawBlinking(int Surface, int x, int y);
};
