// The lines a list box shows: the abstract line that answers for its own content, the text line of a formatted
// text in one style, and the line with a picture of the image provider in front of its text.
#pragma once
#include <string>

#include "foundation/formatted_text.h"
#include "graphics/text_style.h"

class TListboxLine {
public:
    virtual ~TListboxLine() = default;

    // How many characters of the plain text fit into Width pixels.
    virtual int getNumberOfFittingCharacters(int Width) = 0;
    virtual int getHeight() = 0;
    // (X, Y): the line's top-left corner; at most Length characters of its text.
    virtual void draw(int Surface, int X, int Y, int Length) = 0;
    virtual int getLength() = 0;
    virtual std::string getText() = 0;
    virtual void setText(const char* Text, const TTextStyle& Style) = 0;
    // In the list's line style.
    virtual void setFormattedText(const TFormattedText& Text) = 0;
    virtual TTextStyle getTextStyle() = 0;
    // The text stays as it is.
    virtual void setTextStyle(const TTextStyle& Style) = 0;

    std::string getTooltip() const { return Tooltip; }

    bool Selectable = true;    // headings and notes are passed over by clicks, keys and selectLine
    bool ShowTooltip = false;  // the tooltip shows even when the text fits
    std::string Tooltip;       // empty: the plain text is shown
};

// A formatted text drawn and measured in one style; until its first text it has no section and draws nothing.
class TListboxTextLine : public TListboxLine {
public:
    TListboxTextLine() = default;
    TListboxTextLine(const char* _Text, const TTextStyle& _Style);
    TListboxTextLine(std::string&& _Text, const TTextStyle& _Style);

    int getNumberOfFittingCharacters(int Width) override;
    // The style's font height, or the list's line font's when the style's font has none.
    int getHeight() override;
    // Sections with a colour of their own keep it; the others take the style's.
    void draw(int Surface, int X, int Y, int Length) override;
    int getLength() override;
    std::string getText() override;
    // One section in the style's colour.
    void setText(const char* _Text, const TTextStyle& _Style) override;
    // The style goes back to the list's line style.
    void setFormattedText(const TFormattedText& _Text) override;
    TTextStyle getTextStyle() override;
    void setTextStyle(const TTextStyle& _Style) override;

private:
    TFormattedText Text;
    TTextStyle Style;
    bool HasContent = false;
};

// A text line behind a square picture that the image provider holds under ImageName.
class TListboxImageLine : public TListboxTextLine {
public:
    explicit TListboxImageLine(int _ImageSize) : ImageSize(_ImageSize) {}

    // The picture takes ImageSize of the width.
    int getNumberOfFittingCharacters(int Width) override;
    int getHeight() override;
    // The text is centred vertically beside the picture.
    void draw(int Surface, int X, int Y, int Length) override;

    std::string ImageName;  // empty: no picture
    int ImageSize = 0;      // the picture's side in pixels
};
