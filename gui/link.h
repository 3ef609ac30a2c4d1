// One line of a dialog that points to an outside destination: a text on the left and a button on the right that
// hands the destination to the owner's open function. The button's tooltip shows the destination.
#pragma once
#include <string>

#include "graphics/text_style.h"
#include "gui/composite.h"

class CGUITextButton;
class CGUITextRectangle;

class CGUILink : public CGUIComposite {
public:
    using TOpenFunction = void (*)(const char* Destination);

    // Nothing is laid out until the owner gives the link its size.
    CGUILink(const char* Text, const char* ButtonText, const char* _Destination, TOpenFunction _OpenFunction,
             const TTextStyle& Style);

    // Then update.
    void setSize(int _Width, int _Height) override;
    // Never smaller than the button.
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    // The text takes the width left of the button; the lower of the two is centred on the higher.
    void update() override;
    // Event 1, the button's: the destination goes to the open function when it is a web address.
    void handleEvent(int Event) override;

    const std::string& getDestination() const { return Destination; }
    CGUITextButton* getButton() const { return Button; }
    CGUITextRectangle* getTextRectangle() const { return TextRectangle; }

private:
    TOpenFunction OpenFunction = nullptr;
    // The button keeps a pointer to it as its help text; the text never changes, and the button never reads it
    // while it is destroyed with the children after this member.
    std::string Destination;
    CGUITextButton* Button = nullptr;  // children
    CGUITextRectangle* TextRectangle = nullptr;
};
