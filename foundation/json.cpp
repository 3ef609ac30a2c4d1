/*
 * Turns values into JSON text when they are set and only assembles them later. The set overloads
 * store a finished value with a kind that says whether it gets quotes, and toText walks the
 * ordered map, adding quotes, commas and braces. Nested objects are rendered inside set, so a
 * later change to one does not reach its parent.
 */
#include "foundation/json.h"

#include "foundation/base64.h"

namespace {
struct TShortEscape {
    char Character;
    const char* Written;
};

constexpr TShortEscape SHORT_ESCAPES[] = {
    {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\f', "\\f"},
    {'\r', "\\r"}, {'"', "\\\""}, {'/', "\\/"},  {'\\', "\\\\"},
};

constexpr unsigned char FIRST_PRINTABLE = 0x20;
constexpr unsigned char FIRST_NON_ASCII = 0x80;

const char* FindShortEscape(char Character) {
    for (const auto& Escape : SHORT_ESCAPES) {
        if (Escape.Character == Character) return Escape.Written;
    }
    return nullptr;
}

void AppendControlEscape(std::string& Out, unsigned char Byte) {
    constexpr char HEX_DIGITS[] = "0123456789abcdef";
    Out += "\\u00";
    Out += HEX_DIGITS[Byte >> 4];
    Out += HEX_DIGITS[Byte & 0xF];
}

// Latin-1 code points are the byte values, so each byte from 128 up becomes a two-byte UTF-8 sequence.
void AppendLatin1AsUTF8(std::string& Out, unsigned char Byte) {
    // 0xE9 gives 0xC3 here (0xC0 | 3) and 0xA9 below (0x80 | 0x29).
    Out += static_cast<char>(0xC0 | Byte >> 6);
    Out += static_cast<char>(0x80 | (Byte & 0x3F));
}
}  // namespace

std::string EscapeJSON(const std::string& Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (const char Character : Text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto Byte = static_cast<unsigned char>(Character);
        // Short forms come first, since the range checks below would let quotes and backslashes
        // through unescaped.
        if (const char* Escape = FindShortEscape(Character)) {
            Out += Escape;
        } else if (Byte < FIRST_PRINTABLE) {
            AppendControlEscape(Out, Byte);
        } else if (Byte >= FIRST_NON_ASCII) {
            AppendLatin1AsUTF8(Out, Byte);
        } else {
            Out += Character;
        }
    }
    return Out;
}

void TJSONObject::set(const std::string& Key, const std::string& Text) { Members[Key] = {JSON_TEXT, EscapeJSON(Text)}; }

void TJSONObject::set(const std::string& Key, std::span<const std::uint8_t> Bytes) {
    // Base64 needs no escaping: its alphabet holds nothing that JSON would have to quote.
    Members[Key] = {JSON_TEXT, EncodeBase64(Bytes)};
}

void TJSONObject::set(const std::string& Key, int Number) { Members[Key] = {JSON_RAW, std::to_string(Number)}; }

void TJSONObject::set(const std::string& Key, const std::vector<TJSONObject>& Objects) {
    std::string Text = "[";
    for (std::size_t Index = 0; Index < Objects.size(); ++Index) {
        if (Index > 0) Text += ',';
        Text += Objects[Index].toText();
    }
    Text += ']';
    Members[Key] = {JSON_RAW, std::move(Text)};
}

std::string TJSONObject::toText() const {
    std::string Text = "{";
    bool First = true;
    for (const auto& [Key, Value] : Members) {
        if (!First) Text += ',';
        First = false;
        Text += '"';
        // Keys are held unescaped and escaped only here, while text values are already escaped and
        // must not be escaped twice.
        Text += EscapeJSON(Key);
        Text += "\":";
        if (Value.kind == JSON_TEXT) {
            Text += '"';
            Text += Value.text;
            Text += '"';
        } else {
            Text += Value.text;
        }
    }
    Text += '}';
    return Text;
}
