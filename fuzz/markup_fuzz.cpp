// Mark-up text as a server would send it: the first byte chooses the width of the rectangle (0: none), the rest is
// the text. Every text must lay out, and every piece must end up inside the rectangle.
#include <string>

#include "gui/format_text_rectangle.h"
#include "gui/skin.h"
#include "tests/gui/fixed_font.h"

namespace {

constexpr int HEIGHT = 400;

bool Prepare() {
    InitSkins();
    InstallFixedFontMetrics();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool Prepared = Prepare();
    (void)Prepared;
    if (Size == 0) return 0;
    const int Width = 2 * Data[0];
    const std::string Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
    CGUIFormatTextRectangle Rectangle(Text.c_str());
    try {
        Rectangle.setSize(Width, HEIGHT);
    } catch (...) {
        __builtin_trap();  // no text may end the layout
    }
    for (CGUIComponent* Child = Rectangle.getFirstChild(); Child != nullptr; Child = Child->getNext()) {
        const TRectangle Piece = Child->getRect();
        if (Piece.x < 0 || Piece.y < 0 || Piece.right() > Width || Piece.bottom() > HEIGHT) __builtin_trap();
    }
    return 0;
}
