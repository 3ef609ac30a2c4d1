// A text that carries its own formatting in tags: fonts, colours, spacing, indentation, and skins and tutorial
// pictures inline. It is laid out into one child per run of equally formatted text, per skin and per picture, and
// broken at "\n" and, when it has a width, at blanks.
#pragma once
#include <cstdint>
#include <memory>

#include "gui/composite.h"

class CGUIFormatTextRectangle : public CGUIComposite {
public:
    // Not laid out yet: the owner sizes it or calls update.
    explicit CGUIFormatTextRectangle(const char* Text);

    // Update lays the new text out at once.
    virtual void setText(const char* _Text, bool Update);
    // A positive width breaks lines at blanks; otherwise they break at "\n" only. Lays the text out.
    void setSize(int _Width, int _Height) override;
    // Lays the text out anew into fresh children, trimmed to the rectangle.
    void update() override;

    // The tag at Position, which holds "<": its length in characters, or 0 when the characters there are not a
    // tag. TokenType and TokenData are 0 unless a tag is found.
    static int parseTag(const char* Position, int& TokenType, std::uint32_t& TokenData);

private:
    void layOut();

    std::unique_ptr<char[]> Text;
    std::unique_ptr<char[]> Buffer;  // a run's characters, as long as Text
    bool AutoWidth = true;
};
