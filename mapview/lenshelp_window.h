// The help lens's popup: the help text of the element under the pointer, in a framed box beside that element.
#pragma once
#include "graphics/surface.h"
#include "gui/composite.h"

class CGUIFormatTextRectangle;

class CLenshelpWindow : public CGUIComposite {
public:
    // HelpText is mark-up; the window wraps the laid-out text.
    explicit CLenshelpWindow(const char* HelpText);

    // Rounds up to the size step and keeps the size between the least and the largest.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;

    // Beside Help (main-window coordinates) inside a main window of RootWidth x RootHeight; where no place
    // fits, in the top corner away from the pointer's x.
    void place(const TRectangle& Help, int RootWidth, int RootHeight, int PointerX);
    // The same with the help rectangle, the main window's size and the pointer as they are now.
    void place();

private:
    bool fits(int& x, int& y, int RootWidth, int RootHeight) const;

    CGUIFormatTextRectangle* HelpTextRectangle = nullptr;  // the only child
};

// The input routing's hooks: a window for a help context, and its placing beside the help rectangle.
CGUIComponent* CreateHelpLensWindow(int Context);
void PlaceHelpLensWindow(CGUIComponent* Window, const TRectangle& Area);
