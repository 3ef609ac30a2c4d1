// The program's key codes: a typed character as its Latin-1 byte, keys without a character from 0x100 on, and
// the modifiers held or-ed in as bits.
#pragma once

enum : int {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
    KEY_ESCAPE = 27,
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
