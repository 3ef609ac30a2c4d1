// The frame window's messages in the program's terms, taken from the desktop's event queue: keys as the
// program's key codes, typed characters as Latin-1, mouse buttons, the wheel in units of 120 per notch, size,
// activation, closing and display changes.
#pragma once

// The program's special keys; a key code or-s them with the modifier bits.
enum : int {
    KEY_F1 = 0x100,  // to KEY_F1 + 11 for F12
    KEY_UP = 0x10C,
    KEY_LEFT = 0x10D,
    KEY_RIGHT = 0x10E,
    KEY_DOWN = 0x10F,
    KEY_INSERT = 0x110,
    KEY_DELETE = 0x111,
    KEY_HOME = 0x112,
    KEY_END = 0x113,
    KEY_PAGE_UP = 0x114,
    KEY_PAGE_DOWN = 0x115,
    KEY_KEYPAD_1 = 0x116,
    KEY_KEYPAD_3 = 0x117,
    KEY_KEYPAD_7 = 0x118,
    KEY_KEYPAD_9 = 0x119,
    KEY_SHIFT = 0x200,
    KEY_CTRL = 0x400,
    KEY_ALT = 0x800,
};
constexpr int KEY_MODIFIERS = KEY_SHIFT | KEY_CTRL | KEY_ALT;

enum EWindowMessage : int {
    WINDOW_KEY_DOWN,     // Key: the special key or modifier, 13 for Enter with Alt held, 0 for any other key
    WINDOW_KEY_UP,       // Key as for the press
    WINDOW_CHARACTER,    // Character 1..255; LetterKey when a letter key made it (a control character with Ctrl)
    WINDOW_BUTTON_DOWN,  // Button, x, y in client coordinates
    WINDOW_BUTTON_UP,
    WINDOW_DOUBLE_CLICK,    // the second press of a double click, instead of its WINDOW_BUTTON_DOWN
    WINDOW_WHEEL,           // WheelDelta: 120 a notch away from the user, negative towards
    WINDOW_SIZE,            // Width, Height of the client area, or Minimized
    WINDOW_ACTIVATE,        // Active: the window gained or lost the keyboard
    WINDOW_CLOSE,           // the player or the desktop asks the window to close
    WINDOW_DISPLAY_CHANGE,  // Width, Height of the display the window is on
};

enum : int { LEFT_BUTTON = 1, RIGHT_BUTTON = 2 };

struct TWindowMessage {
    EWindowMessage Kind = WINDOW_KEY_DOWN;
    int Key = 0;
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
