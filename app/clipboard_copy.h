// Copying a text of the program's windows to the desktop clipboard.
#pragma once

// Puts the first Length bytes of Text on the clipboard; the copy is kept until the next one.
void CopyTextToClipboard(const char* Text, int Length);
