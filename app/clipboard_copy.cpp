#include "app/clipboard_copy.h"

#include <cstring>
#include <memory>

#include "foundation/clipboard.h"
#include "foundation/error.h"

namespace {
std::unique_ptr<char[]> CopiedText;  // the last text copied, terminated
}

void CopyTextToClipboard(const char* Text, int Length) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    auto Copy = std::make_unique<char[]>(Length + 1);
    std::memcpy(Copy.get(), Text, Length);
    Copy[Length] = 0;
    CopiedText = std::move(Copy);
    SetClipboardText(CopiedText.get());
}
PASS_ON(Length)
