// The frame every dialog is shown in: a title bar with the caption, a body, a separator line and up to four text
// buttons; Enter and Escape send configurable targets, the title bar moves the dialog, and any event closes it.
#pragma once
#include <memory>
#include <utility>

#include "gui/composite.h"
#include "gui/event_target.h"

class CGUIDecorateLine;
class CGUITextButton;
class CGUITextRectangle;

// The standard dialog button skins, up and pressed.
enum : int { DIALOG_BUTTON_UP = 13, DIALOG_BUTTON_DOWN = 14, DIALOG_WIDE_BUTTON_UP = 21, DIALOG_WIDE_BUTTON_DOWN = 22 };

// A caption holds at most this many characters less one.
constexpr int DIALOG_CAPTION_SIZE = 100;

class CGUIModalDialog : public CGUIComposite {
public:
    // Body: never null. The frame is sized from it and adopts it as its last step, so that a frame that fails frees
    // the body with the parameter. A new frame has "Ok" (event 1) and "Cancel" (event 2), both to itself.
    CGUIModalDialog(const char* _Caption, std::unique_ptr<CGUIComponent> _Dialog);

    // 162, or the width of the button row where that is wider: no button stands outside the frame.
    int getMinimumWidth() override;
    int getMinimumHeight() override { return 68; }
    // The size the content asks for: the frame takes it as far as the window holds it (see update).
    void setSize(int _Width, int _Height) override;
    // Lays out the frame at the size asked for, within the window: what does not fit there is cut from the body.
    void update() override;
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void handleKey(int Key) override;
    // Every event closes the dialog.
    void handleEvent(int Event) override;

    // A null text removes the button, which must exist. A null receiver with event 0 makes the frame itself
    // the target (event 1 for Ok, 2 for Cancel).
    void setOkButton(const char* Text, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event);
    void setCancelButton(const char* Text, CGUIComponent* Receiver, int Event);
    void setThirdButton(const char* Text, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event);
    void setFourthButton(const char* Text, CGUIComponent* Receiver, int Event, int UpSkin, int DownSkin);

    CGUIComponent* getDialog() const { return Dialog; }
    CGUITextButton* getOkButton() const { return OkButton; }
    CGUITextButton* getCancelButton() const { return CancelButton; }
    CGUITextButton* getThirdButton() const { return ThirdButton; }
    CGUITextButton* getFourthButton() const { return FourthButton; }
    const char* getCaption() const { return Caption; }

    CGUIEventTarget EnterTarget;
    CGUIEventTarget EscapeTarget;
    bool EscapeEnabled = true;
    bool EnterEnabled = true;

private:
    // Replaces (or with a null text removes) one of the four buttons; Name is the check's text.
    void replaceButton(CGUITextButton*& Button, const char* Name, const char* Text, int UpSkin, int DownSkin,
                       CGUIComponent* Receiver, int Event);
    // The size asked for, at least the minimum, at most the window's size.
    void fitIntoWindow();

    CGUIComponent* Dialog = nullptr;  // children, owned through the child list
    CGUITextButton* OkButton = nullptr;
    CGUITextButton* CancelButton = nullptr;
    CGUITextButton* ThirdButton = nullptr;
    CGUITextButton* FourthButton = nullptr;
    CGUITextRectangle* CaptionText = nullptr;
    CGUIDecorateLine* SeparatorLine = nullptr;
    int WantedWidth = 0;  // as asked for through setSize, before the window's limit
    int WantedHeight = 0;
    bool Dragging = false;
    int DragX = 0;
    int DragY = 0;
    char Caption[DIALOG_CAPTION_SIZE] = {};
};

// The size of the window the dialogs are shown over and kept inside: the client area unless a test sets its own.
using TMainWindowSize = void (*)(int& Width, int& Height);
TMainWindowSize& DialogAreaSize();

// Puts a frame with the caption around the body. The frame takes the body over only once it stands; until then the
// body belongs to the caller. Receiver, where given, keeps the body for the buttons' events.
template <typename TBody>
std::unique_ptr<CGUIModalDialog> FrameAround(const char* Caption, std::unique_ptr<TBody> Body) {
    return std::make_unique<CGUIModalDialog>(Caption, std::move(Body));
}

template <typename TBody>
std::unique_ptr<CGUIModalDialog> FrameAround(const char* Caption, std::unique_ptr<TBody> Body, TBody*& Receiver) {
    Receiver = Body.get();
    return FrameAround(Caption, std::move(Body));
}

// The same for a factory whose caller takes the frame over as a raw pointer.
template <typename TBody>
CGUIModalDialog* NewFrameAround(const char* Caption, std::unique_ptr<TBody> Body, TBody*& Receiver) {
    return FrameAround(Caption, std::move(Body), Receiver).release();
}
