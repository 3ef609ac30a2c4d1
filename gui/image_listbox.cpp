/*
 * Builds on the list box to give it rows of a set height, and appends lines made of a picture name
 * and a formatted text.
 */
#include "gui/image_listbox.h"

#include <memory>

#include "foundation/error.h"

// The base gets a size of 0 x 0 because its constructor cannot reach this class's getLineHeight
// and would count rows by the font.
CGUIImageListbox::CGUIImageListbox(int X, int Y, int _Width, int _Height, CGUIComponent* SelectReceiver,
                                   int SelectEvent, CGUIComponent* ActivateReceiver, int ActivateEvent,
                                   bool WithScrollbar, int _LineHeight)
    : CGUIListbox(0, 0, 0, 0, SelectReceiver, SelectEvent, ActivateReceiver, ActivateEvent, WithScrollbar),
      LineHeight(_LineHeight) {
    try {
        // Sized only now: the base's layout counts lines of this list's height.
        setOffset(X, Y);
        if (_Width > 0 && _Height > 0) setSize(_Width, _Height);
    }
    PASS_ON(_Width, _Height)
}

void CGUIImageListbox::addImageLine(const std::string& ImageName, const TFormattedText& Text) try {
    auto Line = std::make_unique<TListboxImageLine>(LineHeight);
    Line->setFormattedText(Text);
    Line->ImageName = ImageName;
    appendLine(std::move(Line));
}
PASS_ON()
