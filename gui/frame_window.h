// A composite that draws a frame of nine skins around one framed component and keeps that component inside it.
#pragma once
#include <memory>

#include "gui/composite.h"

// The two frames that keep a margin: one-pixel engraved lines on four sides without corners, or the panel frame
// with its background tile.
enum class EFrameKind { THIN, PANEL };

class CGUIFrameWindow : public CGUIComposite {
public:
    // The plain two-pixel frame without a background. Window: never null; a frame that fails frees it.
    explicit CGUIFrameWindow(std::unique_ptr<CGUIComponent> _Window);
    // Margin: the free space between the frame and the window on every side.
    CGUIFrameWindow(EFrameKind Kind, std::unique_ptr<CGUIComponent> _Window, int _Margin);

    // Also places and sizes the framed window inside the frame.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;
    // Encloses the framed window's present size exactly.
    void fitToWindow();

    CGUIComponent* getWindow() const { return Window; }
    TRectangle getWindowRect() const { return WindowRect; }

private:
    struct TFrameSkins {
        int TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight, Center;
    };
    CGUIFrameWindow(std::unique_ptr<CGUIComponent> _Window, int _Margin, const TFrameSkins& FrameSkins);

    CGUIComponent* Window = nullptr;  // a child, owned through the child list
    TFrameSkins Skin{};
    TRectangle WindowRect;
    int Margin = 0;
};
