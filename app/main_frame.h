// The program's frame window: turns the window's messages into the control layer's input with the program's key
// codes, keeps the window at least 600 x 500, switches between windowed and full-screen mode, sets the pointer
// shape, opens web pages and ends the program's window when it closes.
#pragma once
#include <string>

#include "graphics/window.h"

struct TWindowMessage;

constexpr int MINIMUM_CLIENT_WIDTH = 600;
constexpr int MINIMUM_CLIENT_HEIGHT = 500;

// The control layer's handlers that the frame calls; they start as the control layer's own, and a test puts its
// own in their place.
struct TFrameInput {
    void (*Key)(int Code);
    void (*ForgetLastKey)();
    void (*LeftButtonDown)(int x, int y, int Modifiers);
    void (*LeftButtonDoubleClick)(int x, int y, int Modifiers);
    void (*LeftButtonUp)(int x, int y, int Modifiers);
    void (*RightButtonDown)(int x, int y, int Modifiers);
    void (*RightButtonUp)(int x, int y, int Modifiers);
    void (*MouseWheel)(int x, int y, int Direction);
    bool (*CloseRequest)();
};
TFrameInput& FrameInput();
// The control layer's own handlers.
TFrameInput ControlInput();

class CMainFrame {
public:
    // Starts the control layer; the window itself comes with create. _PatchPending: where the application notes a
    // patch request, for the note it prints when its loop has ended.
    CMainFrame(bool GameMaster, bool& _PatchPending);
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Makes the hidden window and places it; false when the window cannot be made.
    bool create();
    // False once the window is gone: the program's loop ends.
    bool exists() const { return Window != nullptr; }
    SDL_Window* window() const { return Window; }

    void dispatch(const TWindowMessage& Message);

    // Modifiers: the modifier bits the desktop holds with this key (its own change included).
    void OnKeyDown(int Code, int Modifiers);
    void OnKeyUp(int Code, int Modifiers);
    void OnChar(int Character, bool LetterKey);
    void OnLButtonDown(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnRButtonDown(int x, int y);
    void OnRButtonUp(int x, int y);
    void OnCaptureChanged();
    void OnMouseWheel(int Delta);
    void OnSize(int Width, int Height, bool Minimized);
    void OnActivateApp();
    void OnDisplayChange(int ScreenWidth, int ScreenHeight);
    void OnClose();
    void OnTimer();

    void SetViewMode(int Mode);
    // While a full screen asked for is awaited the engine draws at the full screen's size and the window has its
    // own: no frame is shown until the display has made up its mind.
    bool fullscreenAwaited() const { return FullscreenAskedUntil != 0; }
    void Quit();
    // Updates of programs come through the package manager: a patch request ends the program with a note.
    void StartPatcher();
    // Opens an http or https address in the browser; other texts are dropped.
    void OpenURL(const std::string& Address);
    void UpdateCursor();
    void DestroyWindow();
    // The windowed placement goes into the preferences, as when the window goes: as the display's events told it,
    // asking the display nothing (it may be gone or not answer).
    void KeepPlacement();

    int FrameModifiers = 0;  // 0x200 Shift, 0x400 Ctrl, 0x800 Alt held at the last key message
    // Off only as a benchmark's baseline (OLVEK_BENCH_NO_SIZE_FOLLOWING): the tick leaves the window's size alone, and
    // the layout takes only the sizes SDL tells of.
    bool FollowsWindowSize = true;

private:
    void CenterFrameWindow();
    void PlaceFromPreferences();
    void OnDestroy();
    void FollowFullscreen();
    void FollowWindowSize();
    void pointerInControlTerms(int& x, int& y) const;

    bool& PatchPending;  // the application's, which owns this frame and so outlives it
    SDL_Window* Window = nullptr;
    TWindowPlacement SavedPlacement;
    bool Closing = false;
    long long FullscreenAskedUntil = 0;  // while a full screen asked for is awaited, the end of the wait
    // The window's size as the display gave it at the last tick, and whether it had changed since the tick before.
    int TickWidth = 0;
    int TickHeight = 0;
    bool SizeSettling = false;
    bool LeftHeld = false;
    bool RightHeld = false;
    int WheelRemainder = 0;
};

// The one frame; null before it is built and after it is gone.
extern CMainFrame* MainFrame;
