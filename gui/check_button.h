// Two-state buttons that stay down while checked: a skin button and a text button. Each complete click toggles
// the state and then sends the event; the tooltip follows the state.
#pragma once
#include "gui/button.h"
#include "gui/text_button.h"

// What makes a button of kind Base a check button.
template <typename Base>
class CGUICheckable : public Base {
public:
    // The last mouse move decides whether the release lies inside.
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void handleMouseIdle(int x, int y) override;
    bool isDown() override;

    bool Checked = false;  // owners read and set it

protected:
    template <typename... Arguments>
    CGUICheckable(const char* HelpTextUnchecked, const char* HelpTextChecked, Arguments... BaseArguments)
        : Base(BaseArguments...), HelpTextUnchecked(HelpTextUnchecked), HelpTextChecked(HelpTextChecked) {}

private:
    const char* HelpTextUnchecked = nullptr;  // not owned
    const char* HelpTextChecked = nullptr;    // not owned
};

class CGUICheckButton : public CGUICheckable<CGUIButton> {
public:
    CGUICheckButton(int X, int Y, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event,
                    const char* HelpTextUnchecked, const char* HelpTextChecked);
};

class CGUITextCheckButton : public CGUICheckable<CGUITextButton> {
public:
    CGUITextCheckButton(int X, int Y, const char* _Text, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event,
                        const char* HelpTextUnchecked, const char* HelpTextChecked, bool Checked);
};
