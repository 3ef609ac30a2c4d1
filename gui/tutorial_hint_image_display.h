// One of the tutorial pictures, as large as the picture; it takes no pointer event.
#pragma once
#include "gui/component.h"

class CGUITutorialHintImageDisplay : public CGUIElement {
public:
    // 0 .. TUTORIALHINTIMAGE_BEYONDLAST - 1.
    explicit CGUITutorialHintImageDisplay(int _TutorialHintImage);

    void draw(int Surface, int x, int y) override;
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;

private:
    int TutorialHintImage = 0;
};
