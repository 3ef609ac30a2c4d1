// The labelled check box of the dialogs: a framed area with a check mark on the left and a one-line label, toggled
// by a release anywhere on it. An inactive box ignores clicks, shows the clear mark and greys its label.
#pragma once
#include <string>

#include "gui/composite.h"
#include "gui/event_target.h"

class CGUITextRectangle;

// A label holds at most this many characters less one.
constexpr int CHECKBOX_LABEL_SIZE = 50;

class CGUICheckbox : public CGUIComposite {
public:
    // Sized to the label plus the check box border; the frame is built by the first update.
    CGUICheckbox(const char* _Text, CGUIComponent* Receiver, int Event);

    void draw(int Surface, int x, int y) override;
    // Rebuilds the frame; the label is left alone.
    void update() override;
    // Toggles and sends the event while active; the press may have begun anywhere.
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void handleMouseIdle(int x, int y) override;
    // Sends no event.
    virtual void setChecked(bool _Checked);
    virtual bool isChecked();

    // The label takes the active or the inactive style, at its place and size.
    void setActive(bool _Active);
    bool isActive() const { return Active; }
    const CGUITextRectangle* getLabel() const { return Label; }

    std::string Tooltip;  // owners set it

private:
    CGUITextRectangle* Label = nullptr;  // a child
    bool Checked = false;
    bool Active = true;
    CGUIEventTarget Target;
};
