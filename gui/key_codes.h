// The key codes components receive: a typed character as its byte, keys without a character from 0x100 on, and
// the modifiers held added as bits.
#pragma once

enum : int {
    KEY_UP = 0x10C,
    KEY_LEFT = 0x10D,
    KEY_RIGHT = 0x10E,
    KEY_DOWN = 0x10F,
    KEY_SHIFT = 0x200,
    KEY_CTRL = 0x400,
    KEY_ALT = 0x800,
};
