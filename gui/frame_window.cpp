#include "gui/frame_window.h"

#include "foundation/error.h"
#include "gui/skin.h"

namespace {
int W(int Skin) { return Skins[Skin].width; }
int H(int Skin) { return Skins[Skin].height; }
}  // namespace

CGUIFrameWindow::CGUIFrameWindow(CGUIComponent* _Window) try
    : CGUIFrameWindow(_Window, 0, TFrameSkins{31, 37, 32, 35, 36, 33, 38, 34, 0}) {}
PASS_ON()

CGUIFrameWindow::CGUIFrameWindow(EFrameKind Kind, CGUIComponent* _Window, int _Margin) try
    : CGUIFrameWindow(_Window, _Margin,
                      Kind == EFrameKind::THIN ? TFrameSkins{0, 10, 0, 12, 11, 0, 9, 0, 0}
                                               : TFrameSkins{57, 63, 58, 61, 62, 59, 64, 60, 65}) {}
PASS_ON(_Margin)

CGUIFrameWindow::CGUIFrameWindow(CGUIComponent* _Window, int _Margin, const TFrameSkins& FrameSkins) {
    try {
        CHECK_AS(_Window != nullptr, "_Window!=NULL");
        allocateDrawingList(9);
        Window = _Window;
        Margin = _Margin;
        addChild(Window);
        Skin = FrameSkins;
    }
    PASS_ON()
}

void CGUIFrameWindow::setSize(int _Width, int _Height) try {
    CHECK_AS(_Width >= getMinimumWidth(), "Width>=getMinimumWidth()", _Width);
    CHECK_AS(_Height >= getMinimumHeight(), "Height>=getMinimumHeight()", _Height);
    CGUIComponent::setSize(_Width, _Height);
    update();
    Window->setOffset(WindowRect.x, WindowRect.y);
    Window->setSize(WindowRect.width, WindowRect.height);
    Window->update();
}
PASS_ON(_Width, _Height)

int CGUIFrameWindow::getMinimumWidth() { return W(Skin.Left) + W(Skin.Right) + 2 * Margin; }
int CGUIFrameWindow::getMinimumHeight() { return H(Skin.Top) + H(Skin.Bottom) + 2 * Margin; }

void CGUIFrameWindow::update() {
    const int P = Margin;
    WindowRect = {W(Skin.Left) + P, H(Skin.Top) + P, Width - 2 * P - W(Skin.Right) - W(Skin.Left),
                  Height - 2 * P - H(Skin.Bottom) - H(Skin.Top)};
    const TFrameSkins& S = Skin;
    DrawingList[0] = {S.TopLeft, 0, 0};
    DrawingList[1] = {S.Top, W(S.TopLeft), 0, Width - W(S.TopRight) - W(S.TopLeft), H(S.Top)};
    DrawingList[2] = {S.TopRight, Width - W(S.TopRight), 0};
    DrawingList[3] = {S.Left, 0, H(S.TopLeft), W(S.Left), Height - H(S.BottomLeft) - H(S.TopLeft)};
    DrawingList[4] = {S.Right, Width - W(S.Right), H(S.TopRight), W(S.Right),
                      Height - H(S.BottomRight) - H(S.TopRight)};
    DrawingList[5] = {S.BottomLeft, 0, Height - H(S.BottomLeft)};
    DrawingList[6] = {S.Bottom, W(S.BottomLeft), Height - H(S.Bottom), Width - W(S.BottomRight) - W(S.BottomLeft),
                      H(S.Bottom)};
    DrawingList[7] = {S.BottomRight, Width - W(S.BottomRight), Height - H(S.BottomRight)};
    DrawingList[8] = {};
    if (S.Center != 0)
        DrawingList[8] = {S.Center, W(S.Left), H(S.Top), Width - W(S.Right) - W(S.Left),
                          Height - H(S.Bottom) - H(S.Top)};
}

void CGUIFrameWindow::fitToWindow() try {
    setSize(Window->getWidth() + getMinimumWidth(), Window->getHeight() + getMinimumHeight());
}
PASS_ON()
