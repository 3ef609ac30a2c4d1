// The body of the questions and notices: a text that answers Enter, y and Y with its yes target and Escape, n and N
// with its no target.
#pragma once
#include "gui/event_target.h"
#include "gui/text_rectangle.h"

class CYesNoDialog : public CGUITextRectangle {
public:
    // Either receiver may be null: its keys then do nothing.
    CYesNoDialog(const TTextStyle& Style, const char* Text, CGUIComponent* YesReceiver, int YesEvent,
                 CGUIComponent* NoReceiver, int NoEvent);
    ~CYesNoDialog() override = default;
    // Any other key is ignored.
    void handleKey(int Key) override;

private:
    CGUIEventTarget YesTarget;
    CGUIEventTarget NoTarget;
};
