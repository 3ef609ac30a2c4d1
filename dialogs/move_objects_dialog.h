// The amount dialog of a dropped stack: how many of its objects to move, chosen with a slider, the arrow and page
// keys or two typed digits; Ok sends the move.
#pragma once
#include "gui/composite.h"
#include "world/object.h"

class CGUIButtonSlider;

class CMoveObjectsDialog : public CGUIComposite {
public:
    enum : int { EVENT_OK = 1, EVENT_CANCEL = 2 };
    static constexpr int BODY_WIDTH = 200, BODY_HEIGHT = 44;

    // The dragged stack and its drop target as the control layer recorded them; the stack must hold 1 to 100.
    CMoveObjectsDialog();
    ~CMoveObjectsDialog() override;

    // The object at the chosen count, then the children.
    void draw(int Surface, int x, int y) override;
    void handleKey(int Key) override;
    // Ok sends the move; every event closes the dialog.
    void handleEvent(int Event) override;

    int getCount() const;

private:
    TObject DraggedObject;
    int FromX = 0, FromY = 0, FromZ = 0, FromStack = 0;
    int ToX = 0, ToY = 0, ToZ = 0;
    CGUIButtonSlider* Slider = nullptr;  // a child
    int LastDigit = 0;
};
