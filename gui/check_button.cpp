#include "gui/check_button.h"

#include "foundation/error.h"

CGUICheckButton::CGUICheckButton(int X, int Y, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event,
                                 const char* HelpTextUnchecked, const char* HelpTextChecked)
    : CGUIButton(UpSkin, DownSkin, nullptr, false, X, Y, Receiver, Event),
      HelpTextUnchecked(HelpTextUnchecked),
      HelpTextChecked(HelpTextChecked) {}

bool CGUICheckButton::handleLeftButtonUp(int x, int y, int) try {
    if (takeClick(x, y, false)) {
        Checked = !Checked;
        Target.send();
    }
    return true;
}
PASS_ON(x, y)

void CGUICheckButton::handleMouseIdle(int, int) { showTooltip(Checked ? HelpTextChecked : HelpTextUnchecked); }

bool CGUICheckButton::isDown() { return Checked || CGUIButton::isDown(); }

CGUITextCheckButton::CGUITextCheckButton(int X, int Y, const char* _Text, int UpSkin, int DownSkin,
                                         CGUIComponent* Receiver, int Event, const char* HelpTextUnchecked,
                                         const char* HelpTextChecked, bool Checked)
    : CGUITextButton(_Text, UpSkin, DownSkin, nullptr, X, Y, Receiver, Event),
      Checked(Checked),
      HelpTextUnchecked(HelpTextUnchecked),
      HelpTextChecked(HelpTextChecked) {}

bool CGUITextCheckButton::handleLeftButtonUp(int x, int y, int) try {
    if (takeClick(x, y, false)) {
        Checked = !Checked;
        Target.send();
    }
    return true;
}
PASS_ON(x, y)

void CGUITextCheckButton::handleMouseIdle(int, int) { showTooltip(Checked ? HelpTextChecked : HelpTextUnchecked); }

bool CGUITextCheckButton::isDown() { return Checked || CGUIButton::isDown(); }
