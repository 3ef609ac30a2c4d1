/*
 * Puts a caption on a two-state button. setText checks the caption and copies it into a fixed
 * buffer; for a draw, getShownText derives the printed string from that buffer and captionStyle
 * picks its look. The idle handler repeats the derivation to learn whether anything was cut, so
 * the tooltip agrees with what is on the screen.
 */
#include "gui/text_button.h"

#include <cstring>

#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/layout.h"

namespace {
constexpr int TEXT_BUTTON_UP = 13;
constexpr int TEXT_BUTTON_DOWN = 14;
}  // namespace

// The caption style is copied once, here, while the inactive style is read from SkinProperties at
// every use.
CGUITextButton::CGUITextButton(const char* _Text, int UpSkin, int DownSkin, const char* HelpText, int X, int Y,
                               CGUIComponent* Receiver, int Event)
    : CGUIButton(UpSkin, DownSkin, HelpText, false, X, Y, Receiver, Event), Style(SkinProperties.Buttons.Text) {
    try {
        setText(_Text);
    }
    PASS_ON(X, Y)
}

CGUITextButton::CGUITextButton(int X, int Y, const char* _Text, CGUIComponent* Receiver, int Event,
                               const char* HelpText)
    : CGUITextButton(_Text, TEXT_BUTTON_UP, TEXT_BUTTON_DOWN, HelpText, X, Y, Receiver, Event) {}

void CGUITextButton::setText(const char* _Text) try {
    CHECK_AS(_Text != nullptr, "_Text!=NULL");
    const int Length = static_cast<int>(std::strlen(_Text));
    // A text of 49 characters and its NUL just fill the 50 bytes; one of 50 is refused before Text
    // is touched, so the old caption stays.
    if (Length >= TEXT_BUTTON_CAPTION_SIZE)
        throw TMyException(__FILE__, __LINE__, "assertion failed", "strlen(_Text)", Length, "", 0, "strlen(_Text)<50");
    CopyBounded(Text, _Text, sizeof(Text));
}
PASS_ON()

std::string CGUITextButton::getShownText() const {
    if (!FitCaption) return Text;
    const TTextStyle& Shown = captionStyle();
    char Caption[TEXT_BUTTON_CAPTION_SIZE];
    CopyBounded(Caption, Text, sizeof(Caption));
    // Measured in the font of captionStyle, the one draw prints with, so the cut matches what
    // appears.
    AbbreviateText(Caption, GetNumberOfFittingCharacters(Shown.FontNumber, Caption, Width, false));
    return Caption;
}

void CGUITextButton::draw(int Surface, int x, int y) try {
    CGUIButton::draw(Surface, x, y);
    const int Shift = isDown() ? SkinProperties.Buttons.PressedOffset : 0;
    int X = 0, Y = 0;
    AlignTextPosition(X, Y, x, y, Width, Height, Style);
    PrintText(Surface, X + Shift, Y + Shift, captionStyle(), getShownText().c_str());
}
PASS_ON(Surface)

const TTextStyle& CGUITextButton::captionStyle() const {
    return Active || isChosen() ? Style : SkinProperties.Buttons.InactiveText;
}

void CGUITextButton::handleMouseIdle(int x, int y) {
    if (getShownText() == Text)
        CGUIButton::handleMouseIdle(x, y);
    else
        showTooltip(Text);
}
