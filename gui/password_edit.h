// A single-line edit that shows its text as asterisks and lets nothing of it out: no copying, no cutting, no drag
// selection and no context menu. Pasting and typing work as in any edit.
#pragma once
#include <memory>

#include "gui/edit.h"

class CGUIPasswordEdit : public CGUIEdit {
public:
    // Unplaced and unsized: the owner places and sizes it afterwards.
    explicit CGUIPasswordEdit(int _MaxLength);

    // Background, frame, scrolling, selection and cursor are worked out on the asterisks.
    void draw(int Surface, int x, int y) override;
    // Only the children see the mouse: no drag selection and no context menu.
    bool handleMouseMove(int x, int y) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    // Only paste; every other command is ignored.
    void handleEvent(int Event) override;

private:
    std::unique_ptr<char[]> MaskedText;  // MaxLength + 1 bytes, filled on every draw
};
