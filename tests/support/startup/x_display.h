// What an X display tells of its keyboard, played into SDL's queue as SDL hands the display's own events over.
#pragma once
#include <SDL.h>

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
