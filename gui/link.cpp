/*
 * Joins a text and a button into one row and hands on the row's destination when the button is
 * pressed. The constructor builds both children, setSize and update place them, and the button
 * reports its press back to handleEvent. The minimum size and the placing are both taken from the
 * button's own size.
 */
#include "gui/link.h"

#include <cstdio>
#include <memory>

#include "foundation/error.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "platform/web_page.h"

namespace {
constexpr int LINK_BUTTON_UP = 21;
constexpr int LINK_BUTTON_DOWN = 22;
constexpr int OPEN_EVENT = 1;
}  // namespace

CGUILink::CGUILink(const char* Text, const char* ButtonText, const char* _Destination, TOpenFunction _OpenFunction,
                   const TTextStyle& Style) {
    try {
        CHECK_AS(_Destination != nullptr, "_Destination!=NULL");
        CHECK_AS(Text != nullptr, "_Text!=NULL");
        CHECK_AS(ButtonText != nullptr, "ButtonText!=NULL");
        Destination = _Destination;
        OpenFunction = _OpenFunction;
        auto NewText = std::make_unique<CGUITextRectangle>(Style, Text);
        TextRectangle = NewText.get();
        addChild(NewText.release());
        // Made after Destination is stored, because the button is given a pointer into that
        // string.
        auto NewButton = std::make_unique<CGUITextButton>(ButtonText, LINK_BUTTON_UP, LINK_BUTTON_DOWN,
                                                          Destination.c_str(), 0, 0, this, OPEN_EVENT);
        Button = NewButton.get();
        addChild(NewButton.release());
    }
    PASS_ON()
}

void CGUILink::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

int CGUILink::getMinimumWidth() { return Button->getWidth(); }

int CGUILink::getMinimumHeight() { return Button->getHeight(); }

void CGUILink::update() {
    const int TextWidth = Width - Button->getWidth();
    CHECK_AS(TextWidth > 0, "Width>0", TextWidth);
    const int TextHeight = TextRectangle->getHeight();
    const int ButtonHeight = Button->getHeight();
    // A text 12 high beside a button of 20 starts at (20 - 12) / 2 = 4; a text of 24 stays at 0
    // and the button moves to 2.
    const int TextTop = TextHeight > ButtonHeight ? 0 : (ButtonHeight - TextHeight) / 2;
    const int ButtonTop = TextHeight > ButtonHeight ? (TextHeight - ButtonHeight) / 2 : 0;
    placeChildSized(TextRectangle, 0, TextTop, TextWidth, TextHeight);
    placeChild(Button, -Button->getWidth(), ButtonTop);
}

void CGUILink::handleEvent(int Event) try {
    if (Event != OPEN_EVENT) return;
    // Any other destination is only reported on stderr and raises no error.
    if (!IsWebAddress(Destination)) {
        std::fprintf(stderr, "link not opened (only http and https addresses are): %s\n", Destination.c_str());
        return;
    }
    OpenFunction(Destination.c_str());
}
PASS_ON(Event)
