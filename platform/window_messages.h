// The frame window's messages in the program's terms, taken from the desktop's event queue: keys as the
// program's key codes, typed characters as Latin-1, mouse buttons, the wheel in units of 120 per notch, size,
// activation, closing and display changes.
#pragma once

#include "platform/key_codes.h"

enum EWindowMessage : int {
    WINDOW_KEY_DOWN,     // Key: the special key or modifier, 13 for Enter with Alt held, 0 for any other key;
                         // Modifiers: those the keyboard holds with this press
    WINDOW_KEY_UP,       // Key and Modifiers as for the press; Key 0 also where the display server tells that
                         // modifiers are up or down that SDL counted otherwise (their press or release went to
                         // another window)
    WINDOW_CHARACTER,    // Character 1..255; LetterKey when a letter key made it (a control character with Ctrl)
    WINDOW_BUTTON_DOWN,  // Button, x, y in client coordinates
    WINDOW_BUTTON_UP,
    WINDOW_DOUBLE_CLICK,    // the second press of a double click, instead of its WINDOW_BUTTON_DOWN
    WINDOW_WHEEL,           // WheelDelta: 120 a notch away from the user, negative towards
    WINDOW_SIZE,            // Width, Height of the client area, or Minimized
    WINDOW_ACTIVATE,        // Active: the window gained or lost the keyboard
    WINDOW_CLOSE,           // the player or the desktop asks the window to close
    WINDOW_DISPLAY_CHANGE,  // Width, Height of the display the window is on
    WINDOW_EXPOSED,         // the desktop lost what the window showed (uncovered, mapped again): draw it whole
};

enum : int { LEFT_BUTTON = 1, RIGHT_BUTTON = 2 };

struct TWindowMessage {
    EWindowMessage Kind = WINDOW_KEY_DOWN;
    int Key = 0;
    // KEY_SHIFT, KEY_CTRL and KEY_ALT as the desktop's keyboard state holds them at a key message, that key's own
    // change included; a press or release that went to another window changes it where the display server tells
    // so (platform/display_keyboard.h).
    int Modifiers = 0;
    int Character = 0;
    bool LetterKey = false;
    int Button = 0;
    int x = 0;
    int y = 0;
    int WheelDelta = 0;
    int Width = 0;
    int Height = 0;
    bool Minimized = false;
    bool Active = false;
};

// Takes the next message of the program's window; false when none waits. Events that mean nothing to the frame
// are dropped. One key press may give a key message and a character message.
bool PeekWindowMessage(TWindowMessage& Message);
