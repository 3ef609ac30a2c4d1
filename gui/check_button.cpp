/*
 * Adds a checked state to a button class: a completed click flips the state and notifies the
 * receiver, and the button reports itself down while checked.
 */
#include "gui/check_button.h"

#include "foundation/error.h"

template <typename Base>
bool CGUICheckable<Base>::handleLeftButtonUp(int x, int y, int) try {
    if (this->takeClick(x, y, false)) {
        // Flipped before the event goes out, so a receiver that reads Checked while handling it
        // sees the new value.
        Checked = !Checked;
        this->Target.send();
    }
    return true;
}
PASS_ON(x, y)

template <typename Base>
void CGUICheckable<Base>::handleMouseIdle(int, int) {
    this->showTooltip(Checked ? HelpTextChecked : HelpTextUnchecked);
}

template <typename Base>
bool CGUICheckable<Base>::isDown() {
    return Checked || Base::isDown();
}

// The member bodies are in this source file, so a further base needs its own instantiation here.
template class CGUICheckable<CGUIButton>;
template class CGUICheckable<CGUITextButton>;

CGUICheckButton::CGUICheckButton(int X, int Y, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event,
                                 const char* HelpTextUnchecked, const char* HelpTextChecked)
    : CGUICheckable(HelpTextUnchecked, HelpTextChecked, UpSkin, DownSkin, static_cast<const char*>(nullptr), false, X,
                    Y, Receiver, Event) {}

CGUITextCheckButton::CGUITextCheckButton(int X, int Y, const char* _Text, int UpSkin, int DownSkin,
                                         CGUIComponent* Receiver, int Event, const char* HelpTextUnchecked,
                                         const char* HelpTextChecked, bool Checked)
    : CGUICheckable(HelpTextUnchecked, HelpTextChecked, _Text, UpSkin, DownSkin, static_cast<const char*>(nullptr), X,
                    Y, Receiver, Event) {
    // Set in the body because a member of the base cannot stand in this initialiser list. No event
    // is sent.
    this->Checked = Checked;
}
