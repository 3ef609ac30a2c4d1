/*
 * Keeps typed text off the screen by drawing asterisks through the ordinary edit. draw fills
 * MaskedText to the length of Text and swaps the two buffers while CGUIEdit::draw runs. The mouse
 * handlers call CGUIComposite directly and so pass over the edit's own handling.
 */
#include "gui/password_edit.h"

#include <cstring>
#include <utility>

#include "foundation/error.h"

namespace {
constexpr char MASK_CHARACTER = '*';

// Shows the asterisks in place of the text while the edit draws, and puts the text back however drawing ends.
class TMaskSwap {
public:
    TMaskSwap(std::unique_ptr<char[]>& Text, std::unique_ptr<char[]>& Mask) : Text(Text), Mask(Mask) {
        std::swap(Text, Mask);
    }
    ~TMaskSwap() { std::swap(Text, Mask); }
    TMaskSwap(const TMaskSwap&) = delete;
    TMaskSwap& operator=(const TMaskSwap&) = delete;

private:
    std::unique_ptr<char[]>& Text;
    std::unique_ptr<char[]>& Mask;
};
}  // namespace

CGUIPasswordEdit::CGUIPasswordEdit(int _MaxLength) : CGUIEdit(_MaxLength, false) {
    // One byte more for the terminator that draw writes after up to MaxLength asterisks.
    MaskedText = std::make_unique<char[]>(MaxLength + 1);
}

void CGUIPasswordEdit::draw(int Surface, int x, int y) try {
    const std::size_t Length = std::strlen(Text.get());
    std::memset(MaskedText.get(), MASK_CHARACTER, Length);
    MaskedText[Length] = 0;
    // Its destructor swaps the buffers back also when CGUIEdit::draw throws, before the handler
    // below runs.
    const TMaskSwap Masked(Text, MaskedText);
    CGUIEdit::draw(Surface, x, y);
}
PASS_ON(Surface)

bool CGUIPasswordEdit::handleMouseMove(int x, int y) try { return CGUIComposite::handleMouseMove(x, y); }
PASS_ON(x, y)

bool CGUIPasswordEdit::handleRightButtonUp(int x, int y, int Flags) try {
    return CGUIComposite::handleRightButtonUp(x, y, Flags);
}
PASS_ON(x, y)

void CGUIPasswordEdit::handleEvent(int Event) try {
    if (Event == EDITEVENT_PASTE) CGUIEdit::handleEvent(Event);
}
PASS_ON(Event)
