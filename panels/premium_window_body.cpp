/*
 * Lays the benefits out as a column of blocks, each an optional image beside lines of text. The
 * day count is filled into a text before it is split, so the block's height comes from the final
 * lines. A rebuild replaces all children and leaves the total in ContentHeight, from which the
 * height methods answer; the surrounding window must then be resized by its owner, as
 * CPremiumWindow::setFeatures does.
 */
#include "panels/premium_window_body.h"

#include <algorithm>

#include "chat/premium.h"
#include "foundation/error.h"
#include "graphics/font.h"
#include "graphics/text_style.h"
#include "gui/decorate_line.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int PREMIUM_WINDOW_BODY_BODY_WIDTH = 176;
constexpr int PREMIUM_WINDOW_BODY_MARGIN = 4, IMAGE_SIZE = 20, LINE_GAP = 2, BLOCK_GAP = 5, TOP = 2;
constexpr int PREMIUM_WINDOW_BODY_SEPARATOR_WIDTH = 166, PREMIUM_WINDOW_BODY_SEPARATOR_HEIGHT = 2;
constexpr int LEAST_HEIGHT = 50;
constexpr int PREMIUM_WINDOW_BODY_BACKGROUND_SKIN = 7;
constexpr TTextStyle PREMIUM_WINDOW_BODY_TITLE_STYLE{4, {144, 144, 144}, LEFT_ALIGN};

// Returns at least one line: an empty text gives one empty line, and a trailing newline adds an
// empty last one. The layout relies on this when it counts Count - 1 gaps.
std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::string::size_type Start = 0;
    for (;;) {
        const std::string::size_type End = Text.find('\n', Start);
        Lines.push_back(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        if (End == std::string::npos) return Lines;
        Start = End + 1;
    }
}
}  // namespace

// Every "{0}" is replaced: "{0} of {0}" with 5 gives "5 of 5". The search runs over the source
// text only, so inserted digits are never scanned.
std::string FillPremiumDays(const std::string& Text, int Days) {
    const std::string Number = std::to_string(Days);
    std::string Result;
    std::string::size_type Start = 0;
    for (std::string::size_type At; (At = Text.find("{0}", Start)) != std::string::npos; Start = At + 3)
        Result += Text.substr(Start, At - Start) + Number;
    return Result + Text.substr(Start);
}

CPremiumWindowBody::CPremiumWindowBody() { rebuild(TPremiumManager::getInstance()->getBenefits()); }

void CPremiumWindowBody::rebuild(const std::vector<const TPremiumBenefit*>& Benefits) try {
    while (FirstChild != nullptr) deleteChild(FirstChild);
    int y = TOP;
    const int LineHeight = GetTextHeight(PREMIUM_WINDOW_BODY_TITLE_STYLE.FontNumber, "Height Calculation") + LINE_GAP;
    const int Days = GetPremiumDaysLeft();
    for (std::size_t Index = 0; Index < Benefits.size(); ++Index) {
        const TPremiumBenefit& Benefit = *Benefits[Index];
        // The null and range tests must come before the array access. A skin without width counts
        // as no image, and the text then moves to the left margin.
        const bool HasImage =
            Skins != nullptr && Benefit.Skin > 0 && Benefit.Skin < NumberOfSkins && Skins[Benefit.Skin].width >= 1;
        // With an image the text starts at 4 + 20 + 4 = 28 and has 148 pixels; without one it
        // starts at 4 and has 172.
        const int TextX = HasImage ? PREMIUM_WINDOW_BODY_MARGIN + IMAGE_SIZE + PREMIUM_WINDOW_BODY_MARGIN
                                   : PREMIUM_WINDOW_BODY_MARGIN;
        const int TextWidth = PREMIUM_WINDOW_BODY_BODY_WIDTH - TextX;
        const std::vector<std::string> Lines = SplitLines(FillPremiumDays(Benefit.Text, Days));
        const int Count = static_cast<int>(Lines.size());
        const int TextHeight = Count * LineHeight + (Count - 1) * LINE_GAP;
        // The smaller of text and image is centred in the block. With a LineHeight of 14, one line
        // makes a block of 20 with the text 3 pixels down; two lines make 30 with the image 5
        // down.
        const int BlockHeight = std::max(TextHeight, IMAGE_SIZE);
        if (HasImage)
            appendChild(
                new CGUISkinDisplay(PREMIUM_WINDOW_BODY_MARGIN, y + (BlockHeight - IMAGE_SIZE) / 2, Benefit.Skin));
        for (int Line = 0; Line < Count; ++Line)
            appendChild(new CGUITextRectangle(PREMIUM_WINDOW_BODY_TITLE_STYLE, Lines[Line].c_str(), false, TextX,
                                              y + (BlockHeight - TextHeight) / 2 + Line * (LineHeight + LINE_GAP),
                                              TextWidth, LineHeight));
        // Only between blocks. The line takes 2 of the 5 gap pixels, which leaves 3 above the next
        // block.
        if (Index + 1 < Benefits.size()) {
            auto* Separator = new CGUIDecorateLine(true);
            Separator->setOffset(0, y + BlockHeight);
            Separator->setSize(PREMIUM_WINDOW_BODY_SEPARATOR_WIDTH, PREMIUM_WINDOW_BODY_SEPARATOR_HEIGHT);
            appendChild(Separator);
        }
        y += BlockHeight + BLOCK_GAP;
    }
    // Counts the gap after the last block but not TOP: a single block of 20 gives 25, and no
    // benefits give 0.
    ContentHeight = y - TOP;
    // Calls the base version directly, so the limits in this class's setSize do not apply and the
    // body can be lower than LEAST_HEIGHT until it is next resized.
    CGUIComponent::setSize(PREMIUM_WINDOW_BODY_BODY_WIDTH, ContentHeight);
    update();
}
PASS_ON()

int CPremiumWindowBody::getMinimumHeight() { return std::max(LEAST_HEIGHT, ContentHeight); }

int CPremiumWindowBody::getContentHeight() { return std::max(getMinimumHeight(), ContentHeight); }

void CPremiumWindowBody::setSize(int _Width, int _Height) {
    const int Least = getMinimumHeight(), Most = getMaximumHeight();
    // Sorted because the least height may exceed the maximum, and std::clamp needs its bounds in
    // order.
    const int Low = std::min(Least, Most), High = std::max(Least, Most);
    CGUIContentBody::setSize(_Width, std::clamp(_Height, Low, High));
}

void CPremiumWindowBody::draw(int Surface, int x, int y) {
    // A minimised body paints nothing; otherwise the background goes first, or it would cover the
    // children.
    if (isMinimized()) return;
    DrawSkin(Surface, x, y, Width, Height, PREMIUM_WINDOW_BODY_BACKGROUND_SKIN, 0, 0);
    CGUIContentBody::draw(Surface, x, y);
}

bool CPremiumWindowBody::handleHelp(int x, int y) { return CGUIContentBody::handleHelp(x, y); }
