#include "foundation/clipboard.h"

#include <cstring>
#include <memory>
#include <string>

#include "foundation/error.h"
#include "foundation/text.h"
#include "platform/clipboard.h"

namespace {
constexpr std::uint32_t INITIAL_CAPACITY = 1024;

std::unique_ptr<char[]> Buffer;
std::uint32_t Capacity = 0;
}  // namespace

void AllocateClipboardBuffer() {
    Buffer = std::make_unique<char[]>(INITIAL_CAPACITY);
    Capacity = INITIAL_CAPACITY;
}

void ReleaseClipboardBuffer() {
    Buffer.reset();
    // With the pointer gone the capacity must go too, or the next paste would copy into nothing.
    Capacity = 0;
}

void EnsureClipboardBuffer(std::uint32_t Size) try {
    if (Capacity >= Size) return;
    auto help = std::make_unique<char[]>(Size);
    if (Buffer != nullptr) std::memcpy(help.get(), Buffer.get(), Capacity);
    Buffer = std::move(help);
    Capacity = Size;
}
PASS_ON(Size)

char* GetClipboardText(bool JoinLines) try {
    const std::optional<std::string> Text = ReadClipboardLatin1();
    if (!Text.has_value()) return nullptr;
    // Room for a terminator of our own: what the desktop hands over need not end in one.
    const auto Size = static_cast<std::uint32_t>(Text->size() + 1);
    EnsureClipboardBuffer(Size);
    std::memcpy(Buffer.get(), Text->data(), Text->size());
    Buffer[Text->size()] = 0;
    RemoveCarriageReturns(Buffer.get());
    if (JoinLines) NewlinesToBlanks(Buffer.get());
    return Buffer.get();
}
PASS_ON(JoinLines)

bool SetClipboardText(const char* text) try {
    CHECK_AS(text != nullptr, "text != NULL");
    std::string TempText;
    TempText.reserve(std::strlen(text) * 2);
    for (const char* p = text; *p != 0; ++p) {
        if (*p == '\n') TempText += '\r';
        TempText += *p;
    }
    return WriteClipboardLatin1(TempText);
}
PASS_ON()
