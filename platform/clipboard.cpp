/*
 * Carries text between SDL's UTF-8 clipboard and the program's Latin-1. Reading and writing first
 * check that SDL's video subsystem runs, then go through the two converters, which need no
 * clipboard themselves.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include <memory>

namespace {
constexpr char UNKNOWN_CHARACTER = '?';

// SDL allocated the text, so SDL_free must release it, not delete or free.
struct TSDLFree {
    void operator()(char* Text) const { SDL_free(Text); }
};

bool ClipboardReachable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Length of the sequence a lead byte opens, 0 for a byte that cannot open one.
int SequenceLength(unsigned char Lead) {
    if (Lead < 0x80) return 1;
    if ((Lead & 0xE0) == 0xC0) return 2;
    if ((Lead & 0xF0) == 0xE0) return 3;
    if ((Lead & 0xF8) == 0xF0) return 4;
    return 0;
}
}  // namespace

bool ClipboardHasText() { return ClipboardReachable() && SDL_HasClipboardText() == SDL_TRUE; }

std::optional<std::string> ReadClipboardLatin1() {
    if (!ClipboardReachable()) return std::nullopt;
    if (SDL_HasClipboardText() == SDL_FALSE) return std::string();
    std::unique_ptr<char, TSDLFree> Text(SDL_GetClipboardText());
    if (Text == nullptr) return std::string();
    return Utf8ToLatin1(Text.get());
}

bool WriteClipboardLatin1(const std::string& Text) {
    if (!ClipboardReachable()) return false;
    return SDL_SetClipboardText(Latin1ToUtf8(Text).c_str()) == 0;
}

std::string Latin1ToUtf8(const std::string& Text) {
    std::string Result;
    Result.reserve(Text.size() * 2);
    for (char Character : Text) {
        const auto Code = static_cast<unsigned char>(Character);
        if (Code < 0x80) {
            Result += Character;
        } else {
            // Codes from 0x80 to 0xFF take two bytes: 0xE9 becomes 0xC3 0xA9.
            Result += static_cast<char>(0xC0 | (Code >> 6));
            Result += static_cast<char>(0x80 | (Code & 0x3F));
        }
    }
    return Result;
}

std::string Utf8ToLatin1(const std::string& Text) {
    std::string Result;
    Result.reserve(Text.size());
    std::size_t Position = 0;
    while (Position < Text.size()) {
        const auto Lead = static_cast<unsigned char>(Text[Position]);
        const int Length = SequenceLength(Lead);
        // A byte that opens nothing, or a sequence cut off by the end, costs one '?' and one byte;
        // reading resumes at the next byte.
        if (Length == 0 || Position + Length > Text.size()) {
            Result += UNKNOWN_CHARACTER;
            Position += 1;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        std::uint32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
        bool Broken = false;
        for (int i = 1; i < Length; ++i) {
            const auto Next = static_cast<unsigned char>(Text[Position + i]);
            if ((Next & 0xC0) != 0x80) Broken = true;
            Code = (Code << 6) | (Next & 0x3F);
        }
        // Overlong forms are refused, so that no hidden terminator slips into the text.
        constexpr std::uint32_t SHORTEST_CODE[] = {0, 0, 0x80, 0x800, 0x10000};
        // 0xC0 0x80 would decode to 0, below the 0x80 that two bytes must reach, and ends as two
        // '?'.
        if (Broken || Code < SHORTEST_CODE[Length]) {
            Result += UNKNOWN_CHARACTER;
            Position += 1;
            continue;
        }
        // A well-formed character beyond Latin-1 gives a single '?' for its whole sequence: 0xE2
        // 0x82 0xAC is 0x20AC and skips three bytes.
        Result += Code <= 0xFF ? static_cast<char>(Code) : UNKNOWN_CHARACTER;
        Position += Length;
    }
    return Result;
}
