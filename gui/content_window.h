// The panels stacked in a side column: the base with an identifier, the simple window with its tiled background
// that the user drags up and down the column, the titled window with its frame, title-bar parts, one body,
// resize grips, minimising and its size protocol, and the base of the bodies.
#pragma once
#include <climits>

#include "gui/composite.h"

class CGUIButton;
class CGUIResizer;
class CDialogWindow;

// The content window's events.
constexpr int CONTENT_WINDOW_TOGGLE_MINIMIZED = 9;
constexpr int CONTENT_WINDOW_CLOSE = 10;

class CGenericContentWindow : public CGUIComposite {
public:
    explicit CGenericContentWindow(int _Identifier) : Identifier(_Identifier) {}

    int getIdentifier() const { return Identifier; }

protected:
    int Identifier = 0;  // chosen by the code that creates the window; the column finds the window by it
};

class CSimpleContentWindow : public CGenericContentWindow {
public:
    CSimpleContentWindow(int _Identifier, bool _DrawBackground);

    // The background first (skin 7, tiled in the phase of the window's height in the column), then the pieces
    // and the children.
    void draw(int Surface, int x, int y) override;
    void update() override;
    // A press that no child takes starts a drag; the window then follows the pointer inside its column, which
    // must be a CDialogWindow, and drops into the gap the column keeps for it when the button is released.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void releaseCapture(CGUIComponent* Component) override;

    bool isDragging() const { return Dragging; }

protected:
    // The parent as a column; null without a parent.
    CDialogWindow* getColumn();

    int BackgroundPhase = 0;
    bool DrawBackground = false;
    bool Dragging = false;
    int GrabY = 0;  // window-relative y of the press that started the drag
};

// The base of a titled window's body: it knows whether its window is minimised and tells the heights it wants.
class CGUIContentBody : public CGUIComposite {
public:
    // Nothing while minimised.
    void draw(int Surface, int x, int y) override;
    virtual void minimize() { IsMinimized = true; }
    virtual void restore() { IsMinimized = false; }
    virtual bool isMinimized() { return IsMinimized; }
    // The height a new window gives its body.
    virtual int getPreferredHeight() { return getMinimumHeight(); }
    // The largest height the body accepts; a body with a limit clamps its own setSize.
    virtual int getMaximumHeight() { return INT_MAX; }
    // The height the content would need without scrolling.
    virtual int getContentHeight() { return getMinimumHeight(); }
    // Back to the first line; the main window calls it when the server shows a container's view again.
    virtual void scrollToTop() {}

protected:
    bool IsMinimized = false;
};

class CContentWindow : public CSimpleContentWindow {
public:
    // _Body: never null; the window owns it. Resizable: a visible grip and an invisible bottom edge resize the
    // window's height.
    CContentWindow(int _Identifier, CGUIContentBody* _Body, bool Resizable, bool _DrawBackground);
    // Keeps the body height of the skills, battle and buddy windows for their next opening.
    ~CContentWindow() override;

    // Lays out the body and the grips and takes the body's real size; in a column, asks it to re-arrange by the
    // direction of the request.
    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void update() override;
    // The grips first: the body, before them in the list, covers the visible one.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    // On the title band, when no child takes it: minimise or restore.
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    // 10 closes the window: its column destroys it inside this call. 9 minimises or restores.
    void handleEvent(int Event) override;
    virtual void minimize();
    virtual void restore();

    // Each setter destroys the part it replaces, takes ownership of the new one (never null) and places it once
    // in the title bar, from the width the window has now.
    void setExtraButton(CGUIComponent* Button);
    void setCloseButton(CGUIComponent* Button);
    void setMinimizeButton(CGUIButton* Button);
    void setIcon(CGUIComponent* _Icon);
    void setTitle(CGUIComponent* _Title);
    // The window keeps owning a hidden button; shown again, it stands where it stood.
    void hideExtraButton();
    void showExtraButton();
    CGUIContentBody* getBody() { return Body; }
    bool isMinimized() const { return IsMinimized; }

private:
    // Destroys a part whether it is linked or not.
    void disposePart(CGUIComponent* Part);
    // Links the new part (never null) at the front, then destroys the one it replaces.
    template <typename Part>
    void replacePart(Part*& Slot, Part* NewPart);
    bool inside(CGUIComponent* Grip, int x, int y);

    // Every part is owned by the window: through the child list while linked, directly while unlinked.
    CGUIContentBody* Body = nullptr;
    CGUIResizer* Grip = nullptr;
    CGUIResizer* Edge = nullptr;
    CGUIComponent* ExtraButton = nullptr;
    CGUIComponent* CloseButton = nullptr;
    CGUIButton* MinimizeButton = nullptr;
    CGUIComponent* Icon = nullptr;
    CGUIComponent* Title = nullptr;
    bool IsMinimized = false;
    int KeptHeight = 0;  // the height before minimising
};

// The height a titled window adds to its body: the title band and the bottom band.
int GetContentWindowTitleHeight();
