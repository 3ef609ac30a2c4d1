// Plain text exchanged with the desktop clipboard; inside the program the text is Latin-1 with bare line feeds.
#pragma once
#include <cstdint>

// The start-up and shut-down steps of the shared buffer that GetClipboardText hands out.
void AllocateClipboardBuffer();
void ReleaseClipboardBuffer();
// Grows the buffer to at least Size bytes, keeping its content; it never shrinks.
void EnsureClipboardBuffer(std::uint32_t Size);

// The clipboard's text without carriage returns, line feeds turned into blanks when JoinLines is set; an empty
// text when it holds none and null when it cannot be reached. Valid until the next call.
char* GetClipboardText(bool JoinLines);
// Puts the text on the clipboard with a carriage return before every line feed; false when it is refused.
bool SetClipboardText(const char* text);
