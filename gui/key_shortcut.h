// The key-shortcut table through which windows claim keys before the main window sees them.
#pragma once
#include "foundation/container.h"
#include "gui/event_target.h"
#include "platform/key_codes.h"

class CGUIComponent;

struct TKeyShortcut {
    int Key = 0;
    CGUIEventTarget Target;
};

// Entries 0 .. NumberOfKeyShortcuts - 1 are in use, no two with the same key.
extern TDynamicArray<TKeyShortcut> KeyShortcuts;
extern int NumberOfKeyShortcuts;

// Key with upper-case letters and without the Shift bit (Ctrl+F is 0x446). A key already in the table gets the
// new target, whoever registered it.
void AddKeyShortcut(int Key, CGUIComponent* Receiver, int Event);
// The last entry takes the place of the removed one; an absent key changes nothing.
void RemoveKeyShortcut(int Key);
// Sends the target of the key, found with or without Shift and with either case of its letter; false when no
// entry has it.
bool HandleKeyShortcut(int Key);
