/*
 * Holds, measures and draws the content of single list lines. Text is kept as sections with one
 * base style for the line; setText and setFormattedText fill both and set HasContent, and until
 * then the text draws nothing. The image line reuses all of this and gives up ImageSize pixels on
 * the left to its picture.
 */
#include "gui/listbox_line.h"

#include <algorithm>

#include "foundation/error.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "gui/layout.h"

TListboxTextLine::TListboxTextLine(const char* _Text, const TTextStyle& _Style) { setText(_Text, _Style); }

TListboxTextLine::TListboxTextLine(std::string&& _Text, const TTextStyle& _Style) : Style(_Style), HasContent(true) {
    Text.add(TTextSection{std::move(_Text), false, TColor()});
}

int TListboxTextLine::getNumberOfFittingCharacters(int Width) {
    if (!HasContent) return 0;
    return GetNumberOfFittingCharacters(Style.FontNumber, getText().c_str(), Width, false);
}

int TListboxTextLine::getHeight() {
    // A line without content counts as 0 here, which sends it to the list's font just as a font
    // without a height does.
    const int Height = HasContent ? GetFontHeight(Style.FontNumber) : 0;
    return Height > 0 ? Height : GetFontHeight(SkinProperties.Listbox.LineText.FontNumber);
}

void TListboxTextLine::draw(int Surface, int X, int Y, int Length) {
    if (!HasContent) return;
    PrintFormattedText(Surface, X, Y, Style.FontNumber, Style.Color, Text, Length, Style.Alignment, UNLIMITED_CLIP);
}

int TListboxTextLine::getLength() {
    int Length = 0;
    for (const TTextSection& Section : Text.getSections()) Length += int(Section.Text.size());
    return Length;
}

std::string TListboxTextLine::getText() { return JoinTextSections(Text); }

void TListboxTextLine::setText(const char* _Text, const TTextStyle& _Style) try {
    CHECK_AS(_Text != nullptr, "Text!=NULL");
    // Built aside first: if making the section throws, the line keeps its old text and style.
    TFormattedText NewText;
    NewText.add(MakeTextSection(_Text));
    Text = std::move(NewText);
    Style = _Style;
    HasContent = true;
}
PASS_ON()

void TListboxTextLine::setFormattedText(const TFormattedText& _Text) {
    Text = _Text;
    Style = SkinProperties.Listbox.LineText;
    HasContent = true;
}

TTextStyle TListboxTextLine::getTextStyle() { return HasContent ? Style : SkinProperties.Listbox.LineText; }

// Before the first text this has no visible effect: getTextStyle still answers the list's line
// style, and setText or setFormattedText then overwrites the style stored here.
void TListboxTextLine::setTextStyle(const TTextStyle& _Style) { Style = _Style; }

int TListboxImageLine::getNumberOfFittingCharacters(int Width) {
    return TListboxTextLine::getNumberOfFittingCharacters(Width - ImageSize);
}

int TListboxImageLine::getHeight() { return std::max(TListboxTextLine::getHeight(), ImageSize); }

void TListboxImageLine::draw(int Surface, int X, int Y, int Length) {
    if (!ImageName.empty()) DrawImageFromProvider(Surface, X, Y, ImageName);
    // Beside a picture of 32 pixels, text 14 high starts 9 pixels below Y.
    TListboxTextLine::draw(Surface, X + ImageSize, Y + (ImageSize - TListboxTextLine::getHeight()) / 2, Length);
}
