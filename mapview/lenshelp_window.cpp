/*
 * Sizes the help lens's popup to its text and finds a free place for it next to the explained
 * element. The constructor starts from the largest size and shrinks the window around the text;
 * each size passes through setSize, which rounds and limits it, places the text and has update
 * rebuild the frame. Placing comes afterwards, because it works with the finished Width and
 * Height. The two functions at the end do the creating and the placing as separate steps.
 */
#include "mapview/lenshelp_window.h"

#include <algorithm>

#include "app/help.h"
#include "app/input_routing.h"
#include "foundation/error.h"
#include "graphics/window.h"
#include "gui/format_text_rectangle.h"
#include "gui/layout.h"
#include "gui/skin.h"

namespace {

// The next value from Value on with the size step's remainder.
int RoundUpToStep(int Value) {
    const auto& Style = SkinProperties.LenshelpWindow;
    const int Step = Style.SizeStep;
    // A step of 0 or less turns the rounding off, and the divisions below need a positive step.
    if (Step <= 0) return Value;
    // The remainder of a negative number is negative in C++, hence the added Step. With step 10
    // and remainder 4, 17 becomes 24, while 14 stays 14.
    const int Remainder = ((Value % Step) + Step) % Step;
    return Value + ((Style.SizeRemainder - Remainder) % Step + Step) % Step;
}
}  // namespace

CLenshelpWindow::CLenshelpWindow(const char* HelpText) try {
    CHECK_AS(HelpText != nullptr, "HelpText!=NULL");
    // Nine entries for the indices 0 to 8 in update. They are needed before the first setSize,
    // which already calls update.
    allocateDrawingList(9);
    const auto& Style = SkinProperties.LenshelpWindow;
    HelpTextRectangle = new CGUIFormatTextRectangle(HelpText);
    addChild(HelpTextRectangle);
    setSize(Style.InitialSize.Width, Style.InitialSize.Height);
    fitToChild(HelpTextRectangle, Style.TextMargin, true);
    HelpTextRectangle->fitToChildrenWithBorder({0, 0, 0, 0}, true);
    // Fitted a second time, because the text rectangle may have changed its size in the line
    // above.
    fitToChild(HelpTextRectangle, Style.TextMargin, true);
}
PASS_ON()

void CLenshelpWindow::setSize(int _Width, int _Height) try {
    const auto& Style = SkinProperties.LenshelpWindow;
    // The limits come after the rounding, so a limit wins even if it is not on the step.
    // std::clamp needs the skin's minimum size to be no larger than its initial size.
    const int NewWidth = std::clamp(RoundUpToStep(_Width), getMinimumWidth(), Style.InitialSize.Width);
    const int NewHeight = std::clamp(RoundUpToStep(_Height), getMinimumHeight(), Style.InitialSize.Height);
    CGUIComponent::setSize(NewWidth, NewHeight);
    if (HelpTextRectangle != nullptr)
        placeChildSized(HelpTextRectangle, Style.TextMargin.x, Style.TextMargin.y, Style.TextMargin.width,
                        Style.TextMargin.height);
    update();
}
PASS_ON(_Width, _Height)

int CLenshelpWindow::getMinimumWidth() { return SkinProperties.LenshelpWindow.MinimumSize.Width; }

int CLenshelpWindow::getMinimumHeight() { return SkinProperties.LenshelpWindow.MinimumSize.Height; }

// The corners keep their skin size, and the edges and the middle fill the rest: at Width 200 with
// upper corners 10 wide, the top edge is 180 wide. The entries depend on Width and Height and are
// stale until this runs after a change of size.
void CLenshelpWindow::update() {
    DrawingList[0] = {57, 0, 0};
    DrawingList[1] = {63, SkinWidth(57), 0, Width - SkinWidth(57) - SkinWidth(58), SkinHeight(63)};
    DrawingList[2] = {58, Width - SkinWidth(58), 0};
    DrawingList[3] = {61, 0, SkinHeight(57), SkinWidth(61), Height - SkinHeight(57) - SkinHeight(59)};
    DrawingList[4] = {62, Width - SkinWidth(62), SkinHeight(58), SkinWidth(62),
                      Height - SkinHeight(58) - SkinHeight(60)};
    DrawingList[5] = {59, 0, Height - SkinHeight(59)};
    DrawingList[6] = {64, SkinWidth(59), Height - SkinHeight(64), Width - SkinWidth(59) - SkinWidth(60),
                      SkinHeight(64)};
    DrawingList[7] = {60, Width - SkinWidth(60), Height - SkinHeight(60)};
    DrawingList[8] = {65, SkinWidth(61), SkinHeight(63), Width - SkinWidth(61) - SkinWidth(62),
                      Height - SkinHeight(63) - SkinHeight(64)};
}

// Changes its arguments: a coordinate of exactly 0 is moved to the margin, so that an element at
// the window's edge can still be aligned with. With margin 5, a popup 100 wide in a window of 800
// fits from x = 5 to 695.
bool CLenshelpWindow::fits(int& x, int& y, int RootWidth, int RootHeight) const {
    const int g = SkinProperties.LenshelpWindow.Margin;
    if (x == 0) x = g;
    if (y == 0) y = g;
    return x >= g && y >= g && x + Width <= RootWidth - g && y + Height <= RootHeight - g;
}

void CLenshelpWindow::place(const TRectangle& Help, int RootWidth, int RootHeight, int PointerX) try {
    const int g = SkinProperties.LenshelpWindow.Margin;
    const int Left = Help.x - Width - g;
    const int Right = Help.x + Help.width + g;
    const int Bottom = Help.y + Help.height - Height;
    // Middle is Bottom raised by the margin and then pushed inside the window. If the popup is too
    // tall for both limits, the second one wins and fits rejects the place.
    int Middle = Help.y + Help.height - Height - g;
    if (Middle < g) Middle = g;
    if (Middle + Height > RootHeight - g) Middle = RootHeight - Height - g;
    // The order is the preference: left before right, beside the element before below it, and
    // above it last.
    const int Tries[8][2] = {{Left, Help.y},  {Right, Help.y},  {Left, Bottom},
                             {Right, Bottom}, {Left, Middle},   {Right, Middle},
                             {Help.x, Help.y + Help.height + g}, {Help.x, Help.y - Height - g}};
    int NewX = 0, NewY = 0;
    bool Found = false;
    for (const auto& Try : Tries) {
        // The try is copied because fits may shift it, and the shifted values are the ones used.
        NewX = Try[0];
        NewY = Try[1];
        if (fits(NewX, NewY, RootWidth, RootHeight)) {
            Found = true;
            break;
        }
    }
    if (!Found) {
        // With a window of 800, a popup of 200 and margin 5, a pointer at 100 gives x = 595 and
        // one at 400 gives x = 5.
        NewX = PointerX < RootWidth / 2 ? RootWidth - Width - g : g;
        NewY = g;
    }
    // Can fail after the fallback to the right corner, when the popup and its margin are wider
    // than the main window.
    CHECK_AS(NewX >= 0, "newX>=0", NewX);
    CHECK_AS(NewY >= 0, "newY>=0", NewY);
    CGUIComposite::setOffset(NewX, NewY);
    // Passes the current size through setSize again, which places the text rectangle and rebuilds
    // the drawing list.
    setSize(Width, Height);
}
PASS_ON()

void CLenshelpWindow::place() {
    int RootWidth = 0, RootHeight = 0, PointerX = 0, PointerY = 0;
    GetClientSize(RootWidth, RootHeight);
    GetControlPointerPosition(PointerX, PointerY);
    place(HelpRectangle(), RootWidth, RootHeight, PointerX);
}

// Creates and fits the window without placing it. A null help text fails the constructor's check.
CGUIComponent* CreateHelpLensWindow(int Context) try { return new CLenshelpWindow(GetHelpContextText(Context)); }
PASS_ON(Context)

void PlaceHelpLensWindow(CGUIComponent* Window, const TRectangle& Area) try {
    CHECK_AS(Window != nullptr, "Window!=NULL");
    int RootWidth = 0, RootHeight = 0, PointerX = 0, PointerY = 0;
    GetClientSize(RootWidth, RootHeight);
    GetControlPointerPosition(PointerX, PointerY);
    // The cast does not test the type: Window has to be a CLenshelpWindow, as CreateHelpLensWindow
    // returns.
    static_cast<CLenshelpWindow*>(Window)->place(Area, RootWidth, RootHeight, PointerX);
}
PASS_ON()
