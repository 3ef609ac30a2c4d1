/*
 * Checks text for links on its way to the clipboard. SetCheckedClipboardText keeps a private copy
 * and either passes it on or calls the handler, and CopyTaintedClipboardText later sends that same
 * copy. The copy stays until the next checked copy or ClearTaintedClipboardText.
 */
#include "app/clipboard_copy.h"

#include <cstring>
#include <memory>

#include "app/status.h"
#include "foundation/clipboard.h"
#include "foundation/error.h"

namespace {
std::unique_ptr<char[]> TaintedClipboardText;  // the last text meant for the clipboard, terminated
void (*LinkWarningHandler)() = nullptr;
}  // namespace

void SetLinkWarningHandler(void (*Handler)()) { LinkWarningHandler = Handler; }

bool SetCheckedClipboardText(const char* Text, int Length) try {
    CHECK_AS(Text != nullptr, "text");
    CHECK_AS(Length >= 0, "Length>=0", Length);
    TaintedClipboardText.reset();
    // The extra byte holds the terminator: for Length 3, four bytes are allocated and index 3 is
    // set to zero.
    auto Copy = std::make_unique<char[]>(static_cast<std::size_t>(Length) + 1);
    std::memcpy(Copy.get(), Text, static_cast<std::size_t>(Length));
    Copy[Length] = 0;
    TaintedClipboardText = std::move(Copy);
    // The check masks the links of the kept copy only; without a link it is the text unchanged.
    if (CheckTextForLinks(TaintedClipboardText.get())) {
        CHECK_AS(LinkWarningHandler != nullptr, "linkwarningeventhandler!=NULL");
        // The masked text is already kept at this point, so the handler can read it through
        // GetTaintedClipboardText.
        LinkWarningHandler();
        return false;
    }
    return SetClipboardText(TaintedClipboardText.get());
}
PASS_ON(Length)

bool SetCheckedClipboardText(const char* Text) try {
    CHECK_AS(Text != nullptr, "text");
    return SetCheckedClipboardText(Text, static_cast<int>(std::strlen(Text)));
}
PASS_ON()

bool CopyTaintedClipboardText() try {
    CHECK_AS(TaintedClipboardText != nullptr, "TaintedClipboardText");
    return SetClipboardText(TaintedClipboardText.get());
}
PASS_ON()

const char* GetTaintedClipboardText() { return TaintedClipboardText.get(); }

void ClearTaintedClipboardText() { TaintedClipboardText.reset(); }
