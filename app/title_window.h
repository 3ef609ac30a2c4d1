// The start screen while no game runs: the title picture in its 5:4 shape on a dark blue ground, the logo at the top
// right and the framed column of the six title buttons.
#pragma once
#include "graphics/surface.h"
#include "gui/composite.h"

class CGUIFrameWindow;

class CTitleWindow : public CGUIComposite {
public:
    CTitleWindow();

    // Keeps the button frame at (25, Height - 226).
    void setSize(int _Width, int _Height) override;
    // Fills whatever surface it is given from (0, 0).
    void draw(int Surface, int X, int Y) override;
    // Feeds the pointer's position to the random generator; the move is not consumed.
    bool handleMouseMove(int x, int y) override;
    // Every button first drops a login that is under way.
    void handleEvent(int Event) override;

private:
    CGUIFrameWindow* ButtonFrame = nullptr;  // the only child
};

// The largest centred rectangle of aspect 5:4 in a window of this size.
TRectangle GetTitlePictureRect(int Width, int Height);
