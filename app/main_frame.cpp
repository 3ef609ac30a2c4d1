#include "app/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/control.h"
#include "app/frame_drawing.h"
#include "app/input_routing.h"
#include "app/main_window.h"
#include "app/timer_tick.h"
#include "app/window_title.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "graphics/surface.h"
#include "platform/web_page.h"
#include "platform/window_messages.h"

CMainFrame* MainFrame = nullptr;

namespace {
constexpr int WHEEL_STEP = 120;
constexpr int WHEEL_AWAY = 1;
constexpr int WHEEL_TOWARDS = 2;
constexpr int KEY_F4 = KEY_F1 + 3;
constexpr int LAST_CONTROL_LETTER = 26;
constexpr int CONTROL_TO_LETTER = 0x60;
constexpr int CHARACTER_LIMIT = 256;

// The cursor of each kind of GetCursorKind; kinds beyond the table leave the cursor as it is.
constexpr EWindowCursor CURSORS[] = {CURSOR_NONE, CURSOR_SYSTEM_ARROW, CURSOR_SYSTEM_RESIZE, CURSOR_SYSTEM_WAIT,
                                     CURSOR_USE,  CURSOR_USE,          CURSOR_HELP};

constexpr const char* NO_FULLSCREEN_TEXT = "Full screen is not available here. The game stays in its window.";
// How long a window manager may take to give the full screen asked for: a busy desktop's takes more than a second.
constexpr long long FULLSCREEN_GRANT_MILLISECONDS = 3000;

bool IsModifier(int Code) { return Code == KEY_SHIFT || Code == KEY_CTRL || Code == KEY_ALT; }

// The engine shows its display mode and the window has that size.
bool FullscreenInForce() {
    if (!HasCurrentSurface()) return false;
    const CSurface* Engine = GetCurrentSurface();
    if (Engine->ViewMode != FULLSCREEN_MODE) return false;
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    return Width == Engine->DisplayMode.Width && Height == Engine->DisplayMode.Height;
}
}  // namespace

TFrameInput ControlInput() {
    return {HandleKey,          ForgetLastKey,         HandleLeftButtonDown, HandleLeftButtonDoubleClick,
            HandleLeftButtonUp, HandleRightButtonDown, HandleRightButtonUp,  HandleMouseWheel,
            HandleCloseRequest};
}

TFrameInput& FrameInput() {
    static TFrameInput Input = ControlInput();
    return Input;
}

CMainFrame::CMainFrame(bool GameMaster, bool& _PatchPending) try : PatchPending(_PatchPending) {
    MainFrame = this;
    FrameModifiers = 0;
    Preferences.WindowedMode = TWindowedMode();
    InitControl(GameMaster);
    Preferences.ViewMode = WINDOWED_MODE;
}
PASS_ON(GameMaster)

CMainFrame::~CMainFrame() {
    if (Window != nullptr) DestroyWindow();
    DeleteMainWindow();
    ExitControl();
    MainFrame = nullptr;
}

bool CMainFrame::create() {
    try {
        Window = OpenMainWindow("Olvek", MINIMUM_CLIENT_WIDTH, MINIMUM_CLIENT_HEIGHT, false);
    } catch (const TMyException& Error) {
        std::fprintf(stderr, "%s\n", Error.getMessage().c_str());
        return false;
    }
    RegisterFrameCallbacks(*this);
    SetMainWindowMinimumSize(MINIMUM_CLIENT_WIDTH, MINIMUM_CLIENT_HEIGHT);
    SetFrameTitle("");
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    CreateMainWindow(Width, Height);
    ResizeMainWindow(Width, Height);
    TickWidth = Width;
    TickHeight = Height;
    PlaceFromPreferences();
    return true;
}

void CMainFrame::dispatch(const TWindowMessage& Message) {
    switch (Message.Kind) {
        case WINDOW_KEY_DOWN:
            OnKeyDown(Message.Key, Message.Modifiers);
            break;
        case WINDOW_KEY_UP:
            OnKeyUp(Message.Key, Message.Modifiers);
            break;
        case WINDOW_CHARACTER:
            OnChar(Message.Character, Message.LetterKey);
            break;
        case WINDOW_BUTTON_DOWN:
            if (Message.Button == LEFT_BUTTON) OnLButtonDown(Message.x, Message.y);
            if (Message.Button == RIGHT_BUTTON) OnRButtonDown(Message.x, Message.y);
            break;
        case WINDOW_DOUBLE_CLICK:
            // The right button's double click is a press like any other.
            if (Message.Button == LEFT_BUTTON) OnLButtonDblClk(Message.x, Message.y);
            if (Message.Button == RIGHT_BUTTON) OnRButtonDown(Message.x, Message.y);
            break;
        case WINDOW_BUTTON_UP:
            if (Message.Button == LEFT_BUTTON) OnLButtonUp(Message.x, Message.y);
            if (Message.Button == RIGHT_BUTTON) OnRButtonUp(Message.x, Message.y);
            break;
        case WINDOW_WHEEL:
            OnMouseWheel(Message.WheelDelta);
            break;
        case WINDOW_SIZE:
            OnSize(Message.Width, Message.Height, Message.Minimized);
            break;
        case WINDOW_ACTIVATE:
            // The desktop releases a capture when the window loses the keyboard.
            if (!Message.Active) OnCaptureChanged();
            OnActivateApp();
            break;
        case WINDOW_CLOSE:
            OnClose();
            break;
        case WINDOW_DISPLAY_CHANGE:
            OnDisplayChange(Message.Width, Message.Height);
            break;
        case WINDOW_EXPOSED:
            // Frames are drawn only where something changed; what the desktop lost is drawn again whole.
            RequestFrame();
            break;
    }
}

// Every key message brings the whole modifier state the desktop keeps, so a release this window never heard (it
// went to another window) holds nothing past the next key; the typed characters that follow a key take its state.
void CMainFrame::OnKeyDown(int Code, int Modifiers) try {
    FrameModifiers = Modifiers;
    if (IsModifier(Code)) {
        FrameModifiers |= Code;
        FrameInput().Key(Code | FrameModifiers);
        return;
    }
    if (Code == KEY_F4 && (FrameModifiers & KEY_ALT) != 0) {
        OnClose();
        return;
    }
    if (Code > 0) FrameInput().Key(Code | FrameModifiers);
}
PASS_ON(Code, Modifiers)

// The other key of a pair (the right Ctrl while the left goes up) is still in the state that comes with the release.
void CMainFrame::OnKeyUp(int Code, int Modifiers) try {
    FrameInput().ForgetLastKey();
    FrameModifiers = Modifiers;
}
PASS_ON(Code, Modifiers)

// With Ctrl but not Alt only a letter's control character passes, as that letter; characters typed with Ctrl and
// Alt together (the AltGr key) pass like any other.
void CMainFrame::OnChar(int Character, bool LetterKey) try {
    int Code = Character;
    const bool Ctrl = (FrameModifiers & KEY_CTRL) != 0, Alt = (FrameModifiers & KEY_ALT) != 0;
    if (Ctrl && !Alt) {
        if (!In(Character, 1, LAST_CONTROL_LETTER) || !LetterKey) return;
        Code = Character + CONTROL_TO_LETTER;
    } else if (!In(Character, 1, CHARACTER_LIMIT - 1)) {
        return;
    }
    FrameInput().Key(Code | FrameModifiers);
}
PASS_ON(Character)

void CMainFrame::OnLButtonDown(int x, int y) try {
    if (LeftHeld) return;
    FrameInput().LeftButtonDown(x, y, FrameModifiers);
    LeftHeld = true;
    if (!RightHeld) CaptureMouse(true);
}
PASS_ON(x, y)

void CMainFrame::OnLButtonDblClk(int x, int y) try {
    if (LeftHeld) return;
    FrameInput().LeftButtonDoubleClick(x, y, FrameModifiers);
    LeftHeld = true;
    if (!RightHeld) CaptureMouse(true);
}
PASS_ON(x, y)

void CMainFrame::OnRButtonDown(int x, int y) try {
    if (RightHeld) return;
    FrameInput().RightButtonDown(x, y, FrameModifiers);
    RightHeld = true;
    if (!LeftHeld) CaptureMouse(true);
}
PASS_ON(x, y)

void CMainFrame::OnLButtonUp(int x, int y) try {
    if (!LeftHeld) return;
    FrameInput().LeftButtonUp(x, y, FrameModifiers);
    LeftHeld = false;
    if (!RightHeld) CaptureMouse(false);
}
PASS_ON(x, y)

void CMainFrame::OnRButtonUp(int x, int y) try {
    if (!RightHeld) return;
    FrameInput().RightButtonUp(x, y, FrameModifiers);
    RightHeld = false;
    if (!LeftHeld) CaptureMouse(false);
}
PASS_ON(x, y)

// A lost capture never leaves a button held in the control layer.
void CMainFrame::OnCaptureChanged() try {
    int x = 0, y = 0;
    pointerInControlTerms(x, y);
    if (LeftHeld) OnLButtonUp(x, y);
    if (RightHeld) OnRButtonUp(x, y);
}
PASS_ON()

void CMainFrame::OnMouseWheel(int Delta) try {
    WheelRemainder += Delta;
    const int Direction = WheelRemainder > 0 ? WHEEL_AWAY : WHEEL_TOWARDS;
    const int Steps = WheelRemainder / WHEEL_STEP;
    WheelRemainder -= Steps * WHEEL_STEP;
    int x = 0, y = 0;
    GetControlPointerPosition(x, y);
    for (int Step = 0; Step < std::abs(Steps); ++Step) FrameInput().MouseWheel(x, y, Direction);
}
PASS_ON(Delta)

void CMainFrame::OnSize(int Width, int Height, bool Minimized) try {
    if (Minimized) return;
    FollowFullscreen();
    // The event brings SDL's record of the size, which a full-screen switch the display refused leaves wrong.
    int ReadWidth = 0, ReadHeight = 0;
    GetClientSize(ReadWidth, ReadHeight);
    if (ReadWidth > 0 && ReadHeight > 0) {
        Width = ReadWidth;
        Height = ReadHeight;
    }
    if (Width >= MINIMUM_CLIENT_WIDTH && Height >= MINIMUM_CLIENT_HEIGHT) {
        ResizeMainWindow(Width, Height);
        return;
    }
    const int RaisedWidth = std::max(Width, MINIMUM_CLIENT_WIDTH);
    const int RaisedHeight = std::max(Height, MINIMUM_CLIENT_HEIGHT);
    ResizeMainWindow(RaisedWidth, RaisedHeight);
    SetMainWindowSize(RaisedWidth, RaisedHeight);
}
PASS_ON(Width, Height)

void CMainFrame::OnActivateApp() try {
    FrameInput().ForgetLastKey();
    FrameModifiers = 0;
    if (Preferences.ViewMode == FULLSCREEN_MODE) SetViewMode(WINDOWED_MODE);
}
PASS_ON()

void CMainFrame::OnDisplayChange(int ScreenWidth, int ScreenHeight) try {
    if (Preferences.ViewMode != WINDOWED_MODE) return;
    const TWindowPlacement Placement = GetMainWindowPlacement();
    if (Placement.Width > ScreenWidth || Placement.Height > ScreenHeight) CenterFrameWindow();
    DisplayChanged = true;
}
PASS_ON(ScreenWidth, ScreenHeight)

void CMainFrame::OnClose() try {
    if (Closing || FrameInput().CloseRequest()) DestroyWindow();
}
PASS_ON()

// A full screen asked for is looked for at each tick while it is awaited: its grant may bring no size event, where
// SDL recorded the full size already when it asked. So may any size the display gives late.
void CMainFrame::OnTimer() try {
    if (FullscreenAskedUntil != 0) FollowFullscreen();
    if (FollowsWindowSize) FollowWindowSize();
    HandleTimerTick();
}
PASS_ON()

// SDL tells of a size only where it differs from its own record, which a request of the client's sets before the
// display follows it (a full screen left, a place restored, any of them on a desktop that lags): the display then
// gives the size with no event of SDL's. So the size the X server's own events told is looked at each tick (never
// asked: a question would wait a round trip on a far display), and a layout at another size follows it. The window's
// OpenGL takes the size for its buffers at the first drawing after a present, which may come before the display gave
// it, and the display keeps what a window showed before it grew: once a new size has stood from one tick to the next,
// the frame is drawn and shown whole again, where the client may have nothing else to draw (an engine that shows only
// what changed would show nothing of a frame drawn as the last).
void CMainFrame::FollowWindowSize() {
    if (Window == nullptr || MainWindowMinimized()) return;
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    if (Width <= 0 || Height <= 0) return;
    const bool Changed = Width != TickWidth || Height != TickHeight;
    const bool Settled = !Changed && SizeSettling;
    TickWidth = Width;
    TickHeight = Height;
    SizeSettling = Changed;
    if (MainWindowWidth != std::max(Width, MINIMUM_CLIENT_WIDTH) ||
        MainWindowHeight != std::max(Height, MINIMUM_CLIENT_HEIGHT)) {
        OnSize(Width, Height, false);
        return;
    }
    if (!Settled) return;
    if (HasCurrentSurface()) GetCurrentSurface()->presentWholeNext();
    RequestFrame();
}

// The display gives full screen when it likes: at once, after its window manager's while, or never (an X display
// without a window manager leaves the window as it was). Until it does the window keeps its layout at the size it
// has and shows no frame, since the engine draws at the full screen's size; a full screen not given within a
// generous wait counts as refused, and the view mode, which the options show, goes back to the window, with the
// status line saying why. The engine changes its mode here without a frame: the next frame is drawn for the window
// as it stands then, back at its place and size.
void CMainFrame::SetViewMode(int Mode) try {
    if (Preferences.ViewMode == WINDOWED_MODE) SavedPlacement = GetMainWindowPlacement();
    FullscreenAskedUntil = 0;
    Preferences.ViewMode = Mode;
    if (Mode == FULLSCREEN_MODE) {
        SetMainWindowFullscreen(true);
        CheckSurface(true);
        if (!FullscreenInForce()) FullscreenAskedUntil = GetMilliseconds() + FULLSCREEN_GRANT_MILLISECONDS;
        int Width = 0, Height = 0;
        GetClientSize(Width, Height);
        ResizeMainWindow(Width, Height);
        return;
    }
    SetMainWindowFullscreen(false);
    PlaceMainWindow(SavedPlacement);
    CheckSurface(false);
    RequestFrame();
}
PASS_ON(Mode)

// Full screen follows what the display shows: a full screen given late is taken up, one the display takes back on
// its own (its window manager leaving it) leaves the client in its window.
void CMainFrame::FollowFullscreen() {
    if (Preferences.ViewMode != FULLSCREEN_MODE) return;
    if (FullscreenInForce()) {
        if (FullscreenAskedUntil == 0) return;
        FullscreenAskedUntil = 0;
        int Width = 0, Height = 0;
        GetClientSize(Width, Height);
        ResizeMainWindow(Width, Height);
        return;
    }
    const bool Asked = FullscreenAskedUntil != 0;
    if (Asked && GetMilliseconds() < FullscreenAskedUntil) return;
    SetViewMode(WINDOWED_MODE);
    if (Asked) SetStatusMessage(NO_FULLSCREEN_TEXT);
}

void CMainFrame::Quit() {
    Closing = true;
    PostWindowClose();
}

void CMainFrame::StartPatcher() {
    PatchPending = true;
    Closing = true;
    PostWindowClose();
}

void CMainFrame::OpenURL(const std::string& Address) try {
    if (Preferences.ViewMode == FULLSCREEN_MODE) SetViewMode(WINDOWED_MODE);
    if (OpenWebPage(Address) == WEB_PAGE_NO_THREAD) THROW_ERROR("failed to create thread", "");
}
PASS_ON()

void CMainFrame::UpdateCursor() {
    if (!Preferences.WindowsMousepointer) {
        SetMainWindowCursor(CURSOR_NONE);
        return;
    }
    const int Kind = GetCursorKind();
    if (In(Kind, 1, static_cast<int>(std::size(CURSORS)) - 1)) SetMainWindowCursor(CURSORS[Kind]);
}

void CMainFrame::DestroyWindow() try {
    if (Window == nullptr) return;
    if (Preferences.ViewMode == FULLSCREEN_MODE) SetViewMode(WINDOWED_MODE);
    OnDestroy();
}
PASS_ON()

void CMainFrame::OnDestroy() {
    KeepPlacement();
    // The engine lets go of the window before the window goes.
    ReleaseGraphics();
    CloseMainWindow();
    Window = nullptr;
}

// The frame's corner and the client area's size, as the next start places the window before it is shown. A maximised
// window keeps the place it last had before it was maximised, where it goes back when it is no longer maximised; in
// full screen, the window's as it was when full screen came.
void CMainFrame::KeepPlacement() {
    if (Preferences.ViewMode == WINDOWED_MODE) SavedPlacement = GetMainWindowPlacement();
    Preferences.WindowedMode = {SavedPlacement.x, SavedPlacement.y, SavedPlacement.Width, SavedPlacement.Height,
                                SavedPlacement.Maximized};
}

void CMainFrame::CenterFrameWindow() {
    int ScreenWidth = 0, ScreenHeight = 0;
    GetDesktopSize(ScreenWidth, ScreenHeight);
    const TWindowPlacement Placement{(ScreenWidth - MINIMUM_CLIENT_WIDTH) / 2,
                                     (ScreenHeight - MINIMUM_CLIENT_HEIGHT) / 2, MINIMUM_CLIENT_WIDTH,
                                     MINIMUM_CLIENT_HEIGHT, false};
    Preferences.WindowedMode = {Placement.x, Placement.y, Placement.Width, Placement.Height, false};
    PlaceMainWindow(Placement);
}

// A stored place that does not lie wholly on the screen as it is now gives the default place.
void CMainFrame::PlaceFromPreferences() {
    const TWindowedMode& Stored = Preferences.WindowedMode;
    int ScreenWidth = 0, ScreenHeight = 0;
    GetDesktopSize(ScreenWidth, ScreenHeight);
    if (Stored.x < 0 || Stored.y < 0 || Stored.x + Stored.Width > ScreenWidth ||
        Stored.y + Stored.Height > ScreenHeight) {
        CenterFrameWindow();
        return;
    }
    PlaceMainWindow({Stored.x, Stored.y, Stored.Width, Stored.Height, false});
}

void CMainFrame::pointerInControlTerms(int& x, int& y) const { GetPointerPosition(x, y); }
