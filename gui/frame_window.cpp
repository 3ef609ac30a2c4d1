/*
 * Surrounds one child window with a border of skins and gives it the area that remains inside. The
 * shorter constructors choose the skin numbers and pass on to the last one, which allocates the
 * drawing list and takes the child over. setSize has update compute the inner rectangle and the
 * border pieces, then places and updates the child; fitToWindow works backwards from the child's
 * size.
 */
#include "gui/frame_window.h"

#include "foundation/error.h"
#include "gui/skin.h"

namespace {}  // namespace

CGUIFrameWindow::CGUIFrameWindow(std::unique_ptr<CGUIComponent> _Window) try
    : CGUIFrameWindow(std::move(_Window), 0, TFrameSkins{31, 37, 32, 35, 36, 33, 38, 34, 0}) {}
PASS_ON()

CGUIFrameWindow::CGUIFrameWindow(EFrameKind Kind, std::unique_ptr<CGUIComponent> _Window, int _Margin) try
    : CGUIFrameWindow(std::move(_Window), _Margin,
                      Kind == EFrameKind::THIN ? TFrameSkins{0, 10, 0, 12, 11, 0, 9, 0, 0}
                                               : TFrameSkins{57, 63, 58, 61, 62, 59, 64, 60, 65}) {}
PASS_ON(_Margin)

CGUIFrameWindow::CGUIFrameWindow(std::unique_ptr<CGUIComponent> _Window, int _Margin, const TFrameSkins& FrameSkins) {
    try {
        CHECK_AS(_Window != nullptr, "_Window!=NULL");
        // update writes entries 0 to 8, so the list must hold nine before the first setSize.
        allocateDrawingList(9);
        Margin = _Margin;
        Skin = FrameSkins;
        // The pointer is released only after addChild returns, so the window still has an owner if
        // the call throws.
        addChild(_Window.get());
        Window = _Window.release();  // the frame's child now
    }
    PASS_ON()
}

void CGUIFrameWindow::setSize(int _Width, int _Height) try {
    // At exactly the minimum the inner rectangle is 0 wide; anything less would make it negative.
    CHECK_AS(_Width >= getMinimumWidth(), "Width>=getMinimumWidth()", _Width);
    CHECK_AS(_Height >= getMinimumHeight(), "Height>=getMinimumHeight()", _Height);
    CGUIComponent::setSize(_Width, _Height);
    // Must come before the child is placed, because it fills WindowRect.
    update();
    Window->setOffset(WindowRect.x, WindowRect.y);
    Window->setSize(WindowRect.width, WindowRect.height);
    Window->update();
}
PASS_ON(_Width, _Height)

int CGUIFrameWindow::getMinimumWidth() { return SkinWidth(Skin.Left) + SkinWidth(Skin.Right) + 2 * Margin; }
int CGUIFrameWindow::getMinimumHeight() { return SkinHeight(Skin.Top) + SkinHeight(Skin.Bottom) + 2 * Margin; }

void CGUIFrameWindow::update() {
    const int P = Margin;
    // With side skins 8 wide, a margin of 2 and a width of 100, the child starts at 10 and is 80
    // wide.
    WindowRect = {SkinWidth(Skin.Left) + P, SkinHeight(Skin.Top) + P,
                  Width - 2 * P - SkinWidth(Skin.Right) - SkinWidth(Skin.Left),
                  Height - 2 * P - SkinHeight(Skin.Bottom) - SkinHeight(Skin.Top)};
    const TFrameSkins& S = Skin;
    DrawingList[0] = {S.TopLeft, 0, 0};
    // The edges fill the gap between their corners: corners 10 wide leave the top edge 80 of 100,
    // starting at 10. Changing a corner's skin therefore changes the adjoining edges too.
    DrawingList[1] = {S.Top, SkinWidth(S.TopLeft), 0, Width - SkinWidth(S.TopRight) - SkinWidth(S.TopLeft),
                      SkinHeight(S.Top)};
    DrawingList[2] = {S.TopRight, Width - SkinWidth(S.TopRight), 0};
    DrawingList[3] = {S.Left, 0, SkinHeight(S.TopLeft), SkinWidth(S.Left),
                      Height - SkinHeight(S.BottomLeft) - SkinHeight(S.TopLeft)};
    DrawingList[4] = {S.Right, Width - SkinWidth(S.Right), SkinHeight(S.TopRight), SkinWidth(S.Right),
                      Height - SkinHeight(S.BottomRight) - SkinHeight(S.TopRight)};
    DrawingList[5] = {S.BottomLeft, 0, Height - SkinHeight(S.BottomLeft)};
    DrawingList[6] = {S.Bottom, SkinWidth(S.BottomLeft), Height - SkinHeight(S.Bottom),
                      Width - SkinWidth(S.BottomRight) - SkinWidth(S.BottomLeft), SkinHeight(S.Bottom)};
    DrawingList[7] = {S.BottomRight, Width - SkinWidth(S.BottomRight), Height - SkinHeight(S.BottomRight)};
    // Blanked first, as a frame with Center 0 has no ninth piece.
    DrawingList[8] = {};
    // The centre reaches up to the border skins and ignores the margin, so it also covers the
    // strip around the child.
    if (S.Center != 0)
        DrawingList[8] = {S.Center, SkinWidth(S.Left), SkinHeight(S.Top),
                          Width - SkinWidth(S.Right) - SkinWidth(S.Left),
                          Height - SkinHeight(S.Bottom) - SkinHeight(S.Top)};
}

void CGUIFrameWindow::fitToWindow() try {
    // The minimum size is just what update subtracts again, skins and both margins, so the child
    // keeps its size: 80 plus 20 gives a frame of 100 and an inner width of 80.
    setSize(Window->getWidth() + getMinimumWidth(), Window->getHeight() + getMinimumHeight());
}
PASS_ON()
