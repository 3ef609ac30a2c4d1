// Two-state buttons that stay down while checked: a skin button and a text button. Each complete click toggles
// the state and then sends the event; the tooltip follows the state.
#pragma once
#include "gui/button.h"
#include "gui/text_button.h"

class CGUICheckButton : public CGUIButton {
public:
    CGUICheckButton(int X, int Y, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event,
                    const char* HelpTextUnchecked, const char* HelpTextChecked);

    // The last mouse move decides whether the release lies inside.
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void handleMouseIdle(int x, int y) override;
    bool isDown() override;

    bool Checked = false;  // owners read and set it

private:
    const char* HelpTextUnchecked = nullptr;  // not owned
    const char* HelpTextChecked = nullptr;    // not owned
};

class CGUITextCheckButton : public CGUITextButton {
public:
    CGUITextCheckButton(int X, int Y, const char* _Text, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event,
                        const char* HelpTextUnchecked, const char* HelpTextChecked, bool Checked);

    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void handleMouseIdle(int x, int y) override;
    bool isDown() override;

    bool Checked = false;

private:
    const char* HelpTextUnchecked = nullptr;  // not owned
    const char* HelpTextChecked = nullptr;    // not owned
};
