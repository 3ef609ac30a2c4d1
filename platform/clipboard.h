// The desktop clipboard in the program's terms: Latin-1 text in, Latin-1 text out.
#pragma once
#include <optional>
#include <string>

// Whether the clipboard holds text; false when it cannot be reached.
bool ClipboardHasText();
// The clipboard's text; empty when it holds none, nothing when it cannot be reached (no video subsystem).
std::optional<std::string> ReadClipboardLatin1();
// False when the clipboard cannot be reached or refuses the text.
bool WriteClipboardLatin1(const std::string& Text);

std::string Latin1ToUtf8(const std::string& Text);
// Characters beyond Latin-1 and broken sequences become '?'.
std::string Utf8ToLatin1(const std::string& Text);
