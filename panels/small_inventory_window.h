// The small inventory of the fixed column: the button that brings the full inventory back and the toggle of the
// expert PvP settings, which only a server allowing expert PvP enables. Its other parts are still to come.
#pragma once
#include "gui/content_window.h"

class CGUITextButton;

class CSmallInventoryWindow : public CSimpleContentWindow {
public:
    // Receiver: where the "Maximise inventory" button sends its event (the main window).
    explicit CSmallInventoryWindow(CGUIComponent* Receiver);

    CGUITextButton* getExpertPvPToggle() const { return ExpertPvPToggle; }

private:
    CGUITextButton* ExpertPvPToggle = nullptr;  // a child
};
