// The body of the question shown when the window is closed in the game: log out, leave without logging out, or
// go back to the game.
#pragma once
#include "gui/event_target.h"
#include "gui/text_rectangle.h"

class CExitDialog : public CGUITextRectangle {
public:
    CExitDialog(const TTextStyle& Style, CGUIComponent* LogoutReceiver, int LogoutEvent, CGUIComponent* ExitReceiver,
                int ExitEvent);
    ~CExitDialog() override = default;
    // Enter, l and L log out and close; e and E leave the program; Escape, c and C close; other keys do nothing.
    void handleKey(int Key) override;

private:
    CGUIEventTarget LogoutTarget;
    CGUIEventTarget ExitTarget;
};

constexpr const char* EXIT_DIALOG_TEXT =
    "If you shut down the program, your character might stay in the game.\nClick on \"Logout\" to ensure that your "
    "character leaves the game properly.\nClick on \"Exit\" if you want to exit the program without logging out "
    "your character.";
