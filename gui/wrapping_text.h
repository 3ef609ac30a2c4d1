// Text broken into lines that fit a width, at blanks: the line breaking itself, and a static element that shows a
// text broken so and sizes itself to it within a largest size.
#pragma once
#include <string>
#include <vector>

#include "graphics/text_style.h"
#include "gui/component.h"

// Breaks every line of the list that is wider than MaximumWidth - 1 pixels, in place: the pieces go before the
// rest of their line. The cut is the last blank before the first character that does not fit, which is dropped
// with the blanks after it; a line without such a blank is cut after the last character that fits. A line of
// which not even the first character fits stays whole.
void WrapTextLines(std::vector<std::string>& Lines, int FontNumber, int MaximumWidth);

class CGUIWrappingTextRectangle : public CGUIElement {
public:
    // The text cannot change afterwards. Both largest sizes must be 20 at least.
    CGUIWrappingTextRectangle(const char* Text, const TTextStyle& Style, int MaximumWidth, int MaximumHeight);

    // From the top, the lines that start within the element, clipped to it.
    void draw(int Surface, int x, int y) override;

    const std::vector<std::string>& getLines() const { return Lines; }

private:
    void layOut(const char* Text);

    TTextStyle Style;
    int MaximumWidth = 0;
    int MaximumHeight = 0;
    std::vector<std::string> Lines;
};
