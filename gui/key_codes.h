// The key codes components receive: a typed character as its byte, keys without a character from 0x100 on, and
// the modifiers held added as bits.
#pragma once

enum : int {
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_ENTER = 13,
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
    KEY_SHIFT = 0x200,
    KEY_CTRL = 0x400,
    KEY_ALT = 0x800,
};
