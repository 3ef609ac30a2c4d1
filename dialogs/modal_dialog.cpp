#include "dialogs/modal_dialog.h"

#include <algorithm>
#include <cstring>

#include "appstate/action_state.h"
#include "foundation/error.h"
#include "foundation/numeric.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "graphics/window.h"
#include "gui/decorate_line.h"
#include "gui/skin.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "platform/key_codes.h"

namespace {
constexpr TTextStyle MODAL_CAPTION_STYLE{4, {144, 144, 144}, CENTER_ALIGN};

// The nine pieces of the window frame.
enum : int {
    TOP_LEFT_SKIN = 48,
    TOP_RIGHT_SKIN = 49,
    LEFT_SKIN = 50,
    RIGHT_SKIN = 51,
    BOTTOM_LEFT_SKIN = 52,
    BOTTOM_RIGHT_SKIN = 53,
    TITLE_SKIN = 54,
    BOTTOM_SKIN = 55,
    CENTER_SKIN = 56,
};

// The body's border within the frame: left, top, right and bottom.
constexpr int BODY_LEFT = 18, BODY_TOP = 32, BODY_RIGHT = 18, BODY_BOTTOM = 60;

bool IsEmpty(const CGUIEventTarget& Target) { return Target.Receiver == nullptr && Target.Event == 0; }
}  // namespace

TMainWindowSize& DialogAreaSize() {
    static TMainWindowSize Size = GetClientSize;
    return Size;
}

CGUIModalDialog::CGUIModalDialog(const char* _Caption, std::unique_ptr<CGUIComponent> _Dialog) try {
    CHECK_AS(_Caption != nullptr, "_Caption!=NULL");
    CHECK_AS(std::strlen(_Caption) < DIALOG_CAPTION_SIZE, "strlen(_Caption)<100", std::strlen(_Caption));
    CHECK_AS(_Dialog != nullptr, "_Dialog!=NULL");
    CopyBounded(Caption, _Caption, sizeof(Caption));
    allocateDrawingList(9);
    Dialog = _Dialog.get();
    CaptionText = new CGUITextRectangle(MODAL_CAPTION_STYLE, Caption, false, 5, 5, 10, 10);
    addChild(CaptionText);  // takes ownership
    SeparatorLine = new CGUIDecorateLine(true);
    addChild(SeparatorLine);  // takes ownership
    fitToChild(Dialog, {BODY_LEFT, BODY_TOP, -BODY_RIGHT, -BODY_BOTTOM}, true);
    setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, this, 1);
    setCancelButton("Cancel", this, 2);
    // Last, behind the buttons, the caption and the line: until here a failure leaves the body to the parameter,
    // which frees it, and the composite's destructor frees only the frame's own parts.
    appendChild(Dialog);
    _Dialog.release();  // the frame's child now
}
PASS_ON()

int CGUIModalDialog::getMinimumWidth() {
    constexpr int LEAST_WIDTH = 162;
    // The row's own margins as update places it: 16 pixels right of the rightmost button, and the same left of
    // the leftmost, so that the row stands centred on a frame made for it.
    constexpr int ROW_MARGINS = 2 * 16;
    int Row = ROW_MARGINS - 10;
    for (CGUITextButton* Button : {CancelButton, OkButton, ThirdButton, FourthButton})
        if (Button != nullptr) Row += 10 + Button->getWidth();
    return std::max(LEAST_WIDTH, Row);
}

void CGUIModalDialog::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    WantedWidth = _Width;
    WantedHeight = _Height;
}
PASS_ON(_Width, _Height)

// A frame sized by a server's text or button count could stand out of the window, where a drag or the drawing
// meets a piece at a negative place; the window's size bounds it, and its body is cut to what is left.
void CGUIModalDialog::fitIntoWindow() {
    int AreaWidth = 0, AreaHeight = 0;
    DialogAreaSize()(AreaWidth, AreaHeight);
    int NewWidth = std::max(WantedWidth, getMinimumWidth());
    int NewHeight = std::max(WantedHeight, getMinimumHeight());
    // No window yet (a size of 0) limits nothing.
    if (AreaWidth > 0) NewWidth = std::min(NewWidth, AreaWidth);
    if (AreaHeight > 0) NewHeight = std::min(NewHeight, AreaHeight);
    CGUIComposite::setSize(NewWidth, NewHeight);
}

void CGUIModalDialog::update() {
    fitIntoWindow();
    Dialog->setOffset(BODY_LEFT, BODY_TOP);
    Dialog->setSize(Width - BODY_LEFT - BODY_RIGHT, Height - BODY_TOP - BODY_BOTTOM);
    CaptionText->setOffset(5, 5);
    CaptionText->setSize(Width - 10, 10);
    // Centred in the title bar, a caption wider than the bar would lose both ends to the clipping, its beginning
    // with them: it is cut at its end instead, and a caption that fits keeps its place in the middle.
    CaptionText->setText(Caption, true);
    SeparatorLine->setOffset(13, Height - 40);
    SeparatorLine->setSize(Width - 26, 2);
    int x = Width - 6;
    for (CGUITextButton* Button : {CancelButton, OkButton, ThirdButton, FourthButton}) {
        if (Button == nullptr) continue;
        x -= 10 + Button->getWidth();
        Button->setOffset(x, Height - 30);
    }
    DrawingList[0] = {TOP_LEFT_SKIN, 0, 0};
    DrawingList[1] = {TITLE_SKIN, SkinWidth(TOP_LEFT_SKIN), 0,
                      Width - SkinWidth(TOP_LEFT_SKIN) - SkinWidth(TOP_RIGHT_SKIN), SkinHeight(TITLE_SKIN)};
    DrawingList[2] = {TOP_RIGHT_SKIN, Width - SkinWidth(TOP_RIGHT_SKIN), 0};
    DrawingList[3] = {LEFT_SKIN, 0, SkinHeight(TOP_LEFT_SKIN), SkinWidth(LEFT_SKIN),
                      Height - SkinHeight(TOP_LEFT_SKIN) - SkinHeight(BOTTOM_LEFT_SKIN)};
    DrawingList[4] = {RIGHT_SKIN, Width - SkinWidth(RIGHT_SKIN), SkinHeight(TOP_RIGHT_SKIN), SkinWidth(RIGHT_SKIN),
                      Height - SkinHeight(TOP_RIGHT_SKIN) - SkinHeight(BOTTOM_RIGHT_SKIN)};
    DrawingList[5] = {BOTTOM_LEFT_SKIN, 0, Height - SkinHeight(BOTTOM_LEFT_SKIN)};
    DrawingList[6] = {BOTTOM_SKIN, SkinWidth(BOTTOM_LEFT_SKIN), Height - SkinHeight(BOTTOM_SKIN),
                      Width - SkinWidth(BOTTOM_LEFT_SKIN) - SkinWidth(BOTTOM_RIGHT_SKIN), SkinHeight(BOTTOM_SKIN)};
    DrawingList[7] = {BOTTOM_RIGHT_SKIN, Width - SkinWidth(BOTTOM_RIGHT_SKIN), Height - SkinHeight(BOTTOM_RIGHT_SKIN)};
    DrawingList[8] = {CENTER_SKIN, SkinWidth(LEFT_SKIN), SkinHeight(TITLE_SKIN),
                      Width - SkinWidth(LEFT_SKIN) - SkinWidth(RIGHT_SKIN),
                      Height - SkinHeight(TITLE_SKIN) - SkinHeight(BOTTOM_SKIN)};
    CGUIComposite::update();
}

bool CGUIModalDialog::handleMouseMove(int x, int y) {
    if (!Dragging) return CGUIComposite::handleMouseMove(x, y);
    int AreaWidth = 0, AreaHeight = 0;
    DialogAreaSize()(AreaWidth, AreaHeight);
    // A dialog larger than the window on an axis stays at 0 there.
    int NewX = OffsetX + x - DragX, NewY = OffsetY + y - DragY;
    Clamp(NewX, 0, std::max(AreaWidth - Width, 0));
    Clamp(NewY, 0, std::max(AreaHeight - Height, 0));
    setOffset(NewX, NewY);
    return true;
}

bool CGUIModalDialog::handleLeftButtonDown(int x, int y, int Flags) {
    if (CGUIComposite::handleLeftButtonDown(x, y, Flags)) return true;
    if (In(x, 0, Width - 1) && In(y, 0, SkinHeight(TITLE_SKIN) - 1)) {
        Dragging = true;
        DragX = x;
        DragY = y;
    }
    return true;
}

bool CGUIModalDialog::handleLeftButtonUp(int x, int y, int Flags) {
    if (!Dragging) return CGUIComposite::handleLeftButtonUp(x, y, Flags);
    Dragging = false;
    return true;
}

void CGUIModalDialog::handleKey(int Key) {
    if (Key == KEY_ENTER && OkButton != nullptr && !IsEmpty(EnterTarget) && EnterEnabled) {
        EnterTarget.send();
        return;
    }
    if (Key == KEY_ESCAPE && EscapeEnabled) {
        EscapeTarget.send();
        return;
    }
    Dialog->handleKey(Key);
}

void CGUIModalDialog::handleEvent(int) { SetActionState(ACTIONSTATE_NONE); }

void CGUIModalDialog::replaceButton(CGUITextButton*& Button, const char* Name, const char* Text, int UpSkin,
                                    int DownSkin, CGUIComponent* Receiver, int Event) {
    if (Text == nullptr) {
        CHECK_AS(Button != nullptr, Name);
        deleteChild(Button);
        Button = nullptr;
        return;
    }
    if (Button != nullptr) deleteChild(Button);
    Button = nullptr;
    auto NewButton = std::make_unique<CGUITextButton>(Text, UpSkin, DownSkin, nullptr, 0, 0, Receiver, Event);
    Button = NewButton.get();
    addChild(NewButton.release());  // takes ownership
}

void CGUIModalDialog::setOkButton(const char* Text, int UpSkin, int DownSkin, CGUIComponent* Receiver, int Event) try {
    replaceButton(OkButton, "OkButton!=NULL", Text, UpSkin, DownSkin, Receiver, Event);
    if (Text == nullptr)
        EnterTarget = {};
    else if (Receiver == nullptr && Event == 0)
        EnterTarget = {this, 1};
    else
        EnterTarget = {Receiver, Event};
    update();
}
PASS_ON()

void CGUIModalDialog::setCancelButton(const char* Text, CGUIComponent* Receiver, int Event) try {
    replaceButton(CancelButton, "CancelButton!=NULL", Text, DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, Event);
    if (Text == nullptr || (Receiver == nullptr && Event == 0))
        EscapeTarget = {this, 2};
    else
        EscapeTarget = {Receiver, Event};
    update();
}
PASS_ON()

void CGUIModalDialog::setThirdButton(const char* Text, int UpSkin, int DownSkin, CGUIComponent* Receiver,
                                     int Event) try {
    replaceButton(ThirdButton, "ThirdButton!=NULL", Text, UpSkin, DownSkin, Receiver, Event);
    update();
}
PASS_ON()

void CGUIModalDialog::setFourthButton(const char* Text, CGUIComponent* Receiver, int Event, int UpSkin,
                                      int DownSkin) try {
    replaceButton(FourthButton, "FourthButton!=NULL", Text, UpSkin, DownSkin, Receiver, Event);
    update();
}
PASS_ON()
