// The options hub: one button per settings dialog, each with its description. A chosen dialog comes back to the
// menu through the queue; closing the menu writes the configuration file.
#pragma once
#include "gui/composite.h"

class COptionsMenu : public CGUIComposite {
public:
    COptionsMenu();
    // Keys that reach the menu are ignored; Enter and Escape belong to the frame.
    void handleKey(int Key) override;
    void handleEvent(int Event) override;
};
