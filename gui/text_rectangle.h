// A static text of one or more lines in one style: sized to its text or given a size, optionally shortening the
// lines that do not fit with "..." and then showing the whole text as its tooltip.
#pragma once
#include <memory>
#include <string>

#include "graphics/text_style.h"
#include "gui/component.h"

class CGUITextRectangle : public CGUIElement {
public:
    // Sized to the text: the widest line, and a line height per line.
    CGUITextRectangle(const TTextStyle& Style, const char* _Text);
    CGUITextRectangle(const TTextStyle& Style, const char* _Text, int X, int Y);
    // A fixed size that does not follow the text.
    CGUITextRectangle(const TTextStyle& Style, const char* _Text, bool Abbreviate, int X, int Y, int _Width,
                      int _Height);

    // A single line is centred vertically; several start at the top. Everything is clipped to the element.
    void draw(int Surface, int x, int y) override;
    void update() override;
    // A text never takes a click from the control it lies over or describes.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    // The fixed tooltip, else the whole text when a line was shortened.
    void handleMouseIdle(int x, int y) override;
    // Lines are separated by "\n". Abbreviate shortens every line wider than the element; the size stays.
    virtual void setText(const char* _Text, bool Abbreviate);

    int getNumberOfLines() const { return NumberOfLines; }
    const char* getLine(int Number) const;  // 0 .. NumberOfLines - 1, as shown
    bool isAbbreviated() const { return Abbreviated; }
    const TTextStyle& getStyle() const { return Style; }

    std::string Tooltip;  // owners set it; shown instead of the text when not empty

private:
    void sizeToText();

    // The text with every "\n" made a NUL, so that it holds the lines one after the other, and one more NUL.
    std::unique_ptr<char[]> Text;
    std::unique_ptr<char[]> FullText;  // unchanged, for the tooltip
    TTextStyle Style;
    int NumberOfLines = 0;
    std::unique_ptr<char*[]> Lines;  // into Text
    bool Abbreviated = false;
};
