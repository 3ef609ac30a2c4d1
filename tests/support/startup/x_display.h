// What an X display tells of its keyboard, played into SDL's queue as SDL hands the display's own events over.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

// The keys down as the display server's keymap event brings them after the pointer's entry into Window: the keys
// that carry Symbols (SDL's key symbols of the modifier keys) on the display's keyboard. False, with nothing sent,
// where Window is on no X display or a symbol is on none of its keys.
bool PushHeldKeysOfTheDisplay(SDL_Window* Window, const std::vector<SDL_Keycode>& Symbols);

// Gives the keyboard of Window's X display to whichever window is under the pointer, as a desktop whose focus
// follows the pointer does. False where Window is on no X display.
bool LetTheKeyboardFocusFollowThePointer(SDL_Window* Window);

// The size the X server gives Window, asked of the server itself. False where Window is on no X display.
bool XWindowSize(SDL_Window* Window, int& Width, int& Height);

// Where the X server shows Window's top left corner on the screen, asked of the server itself. False where Window is
// on no X display.
bool XWindowPosition(SDL_Window* Window, int& x, int& y);

// What Window shows on its X display now, as the server holds it (not the client's own buffers), a pixel a value;
// empty where Window is on no X display.
std::vector<std::uint32_t> PictureOnTheDisplay(SDL_Window* Window);

// The pointer put on the root window beside Window. False where Window is on no X display.
bool PutThePointerBeside(SDL_Window* Window);

// Window unmapped or mapped again, as a desktop does when it is minimised and restored. False where Window is on no
// X display.
bool MapOnTheDisplay(SDL_Window* Window, bool Mapped);

// Window's pixels painted over on its X display, with no event for the client: as a display may leave a window whose
// size it changed late. False where Window is on no X display.
bool SpoilOnTheDisplay(SDL_Window* Window);

// A window of another program laid over part of Window (white where it lies) until take() or the end of the object
// takes it away; not shown where Window is on no X display.
class TCoveringWindow {
public:
    explicit TCoveringWindow(SDL_Window* Window);
    ~TCoveringWindow() { take(); }
    TCoveringWindow(const TCoveringWindow&) = delete;
    TCoveringWindow& operator=(const TCoveringWindow&) = delete;
    bool shown() const { return Cover != 0; }
    void take();

private:
    struct _XDisplay* Shown = nullptr;  // the X display, which SDL holds open longer than this
    unsigned long Cover = 0;
};

// Whether the keyboard of Window's X display has Num Lock on now, in On. False where Window is on no X display.
bool NumLockOfTheDisplay(SDL_Window* Window, bool& On);

// Window resized on its X display by another client's request, as a desktop does when the player drags its corner:
// SDL hears of it afterwards. With a window manager the request goes to it. False where Window is on no X display.
bool ResizeOnTheDisplay(SDL_Window* Window, int Width, int Height);

// A request that the X server refuses (BadValue: a window of width 0), sent on the connection of Window's display
// that the client itself uses, and waited for. False where Window is on no X display.
bool SendARefusedRequest(SDL_Window* Window);
