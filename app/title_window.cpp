/*
 * Builds the start screen's button column from one table, paints the title picture behind it and
 * turns button events into actions. The constructor pairs each table row with a position from the
 * skin layout and hands the button its event number, which handleEvent later switches on. Drawing
 * works out the picture's rectangle from the current size on each call, so a resize only has to
 * place the button frame again. Entering the game, options and info are posted as control
 * messages; the payment page, the account page and quitting are direct calls.
 */
#include "app/title_window.h"

#include <memory>

#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "chat/premium.h"
#include "foundation/error.h"
#include "foundation/random.h"
#include "foundation/web_host.h"
#include "graphics/drawing.h"
#include "gui/frame_window.h"
#include "gui/layout.h"
#include "gui/text_button.h"
#include "net/connection_state.h"
#include "net/player_socket.h"

namespace {
// Each number is given to a button and comes back in handleEvent, so a new button needs a value
// here, a row in BUTTONS and a case in the switch.
enum : int {
    EVENT_EXIT_GAME = 7,
    EVENT_GET_PREMIUM = 46,
    EVENT_ENTER_GAME = 501,
    EVENT_INFO = 502,
    EVENT_OPTIONS = 503,
    EVENT_ACCESS_ACCOUNT = 508,
};

constexpr int TITLE_PICTURE = 1;
constexpr int LOGO_PICTURE = 2;
// 550 by 440 is 5:4, the shape GetTitlePictureRect works out, so stretching keeps the proportions.
constexpr TRect TITLE_ART = {0, 0, 550, 440};  // of the stretch surface
constexpr TColor TITLE_GROUND{4, 16, 32};
// In a window 1024 wide the logo starts at x = 1024 - 216 = 808.
constexpr int LOGO_RIGHT = 216;  // the logo's left edge, from the window's right edge
constexpr int LOGO_TOP = 15;
constexpr int BUTTON_UP = 21;
constexpr int BUTTON_DOWN = 22;
constexpr int PREMIUM_BUTTON_UP = 23;
constexpr int PREMIUM_BUTTON_DOWN = 24;
constexpr int FROM_TITLE_SCREEN = 0;
constexpr const char* ACCOUNT_PAGE = "/account/?page=manage";

struct TTitleButton {
    const char* Text;
    int UpSkin, DownSkin;
    int Event;
};

// In the order of the layout table's button positions.
constexpr TTitleButton BUTTONS[] = {
    {"Enter Game", BUTTON_UP, BUTTON_DOWN, EVENT_ENTER_GAME},
    {"Get Premium", PREMIUM_BUTTON_UP, PREMIUM_BUTTON_DOWN, EVENT_GET_PREMIUM},
    {"Options", BUTTON_UP, BUTTON_DOWN, EVENT_OPTIONS},
    {"Info", BUTTON_UP, BUTTON_DOWN, EVENT_INFO},
    {"Exit Game", BUTTON_UP, BUTTON_DOWN, EVENT_EXIT_GAME},
    {"Access Account", BUTTON_UP, BUTTON_DOWN, EVENT_ACCESS_ACCOUNT},
};
}  // namespace

// The full width is tried first; where 5:4 then needs more height than there is, the height
// decides. 1000 x 600 would need 800 rows, so it gives 750 x 600 at (125, 0); 800 x 700 gives 800
// x 640 at (0, 30).
TRectangle GetTitlePictureRect(int Width, int Height) {
    int PictureWidth = Width, PictureHeight = static_cast<int>(Width / 1.25);
    if (Width / 1.25 > Height) {
        PictureHeight = Height;
        PictureWidth = static_cast<int>(Height * 1.25);
    }
    return {(Width - PictureWidth) / 2, (Height - PictureHeight) / 2, PictureWidth, PictureHeight};
}

CTitleWindow::CTitleWindow() {
    try {
        const auto& Layout = SkinProperties.TitleWindow;
        auto Panel = std::make_unique<CGUIComposite>();
        Panel->setSize(Layout.Panel.Width, Layout.Panel.Height);
        // Index picks both the row and its position, so reordering BUTTONS swaps places on the
        // screen, and a new row needs a layout position too.
        for (int Index = 0; Index < static_cast<int>(std::size(BUTTONS)); ++Index) {
            const TTitleButton& Button = BUTTONS[Index];
            Panel->appendChild(new CGUITextButton(Button.Text, Button.UpSkin, Button.DownSkin, nullptr,
                                                  Layout.Buttons[Index].x, Layout.Buttons[Index].y, this,
                                                  Button.Event));
        }
        auto Frame = std::make_unique<CGUIFrameWindow>(EFrameKind::PANEL, std::move(Panel), Layout.FrameMargin);
        Frame->fitToWindow();
        // Taken before release() empties the unique_ptr; setSize places the frame through this
        // plain pointer.
        ButtonFrame = Frame.get();
        addChild(Frame.release());
    }
    PASS_ON()
}

void CTitleWindow::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    const TLayoutPosition& Position = SkinProperties.TitleWindow.PanelPosition;
    placeChild(ButtonFrame, Position.x, Position.y);
}
PASS_ON(_Width, _Height)

void CTitleWindow::draw(int Surface, int X, int Y) try {
    CSurface* Engine = GetCurrentSurface();
    Engine->updateWindowRect();
    const TRectangle Picture = GetTitlePictureRect(Width, Height);
    DrawWholePicture(STRETCH_SURFACE, 0, 0, TITLE_PICTURE);
    // The ground fills the strips beside or above the picture, so it has to come before it; logo
    // and child controls follow on top.
    Engine->fillRectangle(Surface, {0, 0, Width, Height}, TITLE_GROUND, 255);
    Engine->stretchRectangle(Surface, Picture, STRETCH_SURFACE, TITLE_ART);
    DrawWholePicture(Surface, Width - LOGO_RIGHT, LOGO_TOP, LOGO_PICTURE);
    CGUIComposite::draw(Surface, X, Y);
}
PASS_ON(Surface)

bool CTitleWindow::handleMouseMove(int x, int y) try {
    RandomNumberGenerator.AddEntropyByte(static_cast<std::uint8_t>(x & 0xFF));
    RandomNumberGenerator.AddEntropyByte(static_cast<std::uint8_t>(y & 0xFF));
    return false;
}
PASS_ON(x, y)

void CTitleWindow::handleEvent(int Event) try {
    // Runs before the switch, so even opening the options ends a connection attempt, and Enter
    // Game starts from OFFLINE.
    if (GetConnectionState() != OFFLINE) {
        Disconnect(true);
        SetConnectionState(OFFLINE);
    }
    switch (Event) {
        case EVENT_ENTER_GAME:
            PostControlMessage(ENTER_GAME, 0, 0);
            break;
        case EVENT_GET_PREMIUM:
            TPremiumManager::getInstance()->OpenPaymentPage(FROM_TITLE_SCREEN);
            break;
        case EVENT_ACCESS_ACCOUNT:
            FrameOpenURL(GetOperatorWebPage(ACCOUNT_PAGE));
            break;
        case EVENT_OPTIONS:
            PostControlMessage(OPTIONS, 0, 0);
            break;
        case EVENT_INFO:
            PostControlMessage(INFO, 0, 0);
            break;
        case EVENT_EXIT_GAME:
            FrameQuit();
            break;
        default:
            break;
    }
}
PASS_ON(Event)
