#include "gui/key_shortcut.h"

#include "foundation/error.h"

TDynamicArray<TKeyShortcut> KeyShortcuts(0, 50, 10);
int NumberOfKeyShortcuts = 0;

namespace {
constexpr int CHARACTER_BITS = 0x1FF;
constexpr int CASE_DIFFERENCE = 'a' - 'A';

// Without Shift, and a lower-case letter raised to upper case; the Ctrl and Alt bits stay.
int ShortcutKey(int Key) {
    Key &= ~KEY_SHIFT;
    if (In(Key & CHARACTER_BITS, 'a', 'z')) Key -= CASE_DIFFERENCE;
    return Key;
}
}  // namespace

void AddKeyShortcut(int Key, CGUIComponent* Receiver, int Event) {
    int i = 0;
    try {
        for (; i < NumberOfKeyShortcuts; ++i)
            if (KeyShortcuts.at(i).Key == Key) {
                KeyShortcuts.at(i).Target = {Receiver, Event};
                return;
            }
        KeyShortcuts.at(i) = {Key, {Receiver, Event}};
        ++NumberOfKeyShortcuts;
    }
    PASS_ON(i)
}

void RemoveKeyShortcut(int Key) {
    for (int i = 0; i < NumberOfKeyShortcuts; ++i) try {
            if (KeyShortcuts.at(i).Key != Key) continue;
            KeyShortcuts.at(i) = KeyShortcuts.at(NumberOfKeyShortcuts - 1);
            --NumberOfKeyShortcuts;
            return;
        }
    PASS_ON(Key, i)
}

bool HandleKeyShortcut(int Key) {
    const int Wanted = ShortcutKey(Key);
    for (int i = 0; i < NumberOfKeyShortcuts; ++i) try {
            if (KeyShortcuts.at(i).Key != Wanted) continue;
            // A copy: the receiver may change the table while it handles the event.
            const CGUIEventTarget Target = KeyShortcuts.at(i).Target;
            Target.send();
            return true;
        }
    PASS_ON(Key, i)
    return false;
}
