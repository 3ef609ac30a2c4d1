// Every copy of the program's windows to the desktop clipboard. A text that holds a web address is not put there
// at once: it is kept as the tainted clipboard text, its links masked, and the player is asked first.
#pragma once

// Copies the first Length bytes of Text, or keeps them and calls the link-warning handler when they hold a link.
// True when the clipboard took the text.
bool SetCheckedClipboardText(const char* Text, int Length);
// The whole zero-terminated text.
bool SetCheckedClipboardText(const char* Text);
// Puts the kept text on the clipboard: the player confirmed the warning. Fails when nothing is kept.
bool CopyTaintedClipboardText();
// The text kept by the last copy, null for none.
const char* GetTaintedClipboardText();
void ClearTaintedClipboardText();
// Called when a text with a link is about to reach the clipboard.
void SetLinkWarningHandler(void (*Handler)());
