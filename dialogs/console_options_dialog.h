// The console options: which kinds of messages the console shows and how its lines look.
#pragma once
#include <array>

#include "gui/composite.h"

class CGUICheckbox;

class CConsoleOptionsDialog : public CGUIComposite {
public:
    enum : int {
        INFO_MESSAGES,
        EVENT_MESSAGES,
        STATUS_MESSAGES,
        STATUS_OF_OTHERS,
        TIME_STAMPS,
        LEVELS,
        PRIVATE_MESSAGES,
        BOXES,
    };

    CConsoleOptionsDialog();
    void handleEvent(int Event) override;

    CGUICheckbox* getBox(int Number) const { return Boxes[Number]; }

private:
    std::array<CGUICheckbox*, BOXES> Boxes{};  // children
};
