// A button with a caption, drawn in the buttons' caption style and shifted by a pixel while the button is down.
#pragma once
#include <string>

#include "graphics/text_style.h"
#include "gui/button.h"

// A caption holds at most this many characters less one.
constexpr int TEXT_BUTTON_CAPTION_SIZE = 50;

class CGUITextButton : public CGUIButton {
public:
    CGUITextButton(const char* _Text, int UpSkin, int DownSkin, const char* HelpText, int X, int Y,
                   CGUIComponent* Receiver, int Event);
    // With the standard text-button skins.
    CGUITextButton(int X, int Y, const char* _Text, CGUIComponent* Receiver, int Event, const char* HelpText);

    void draw(int Surface, int x, int y) override;
    // The whole caption while the button shows it shortened, else the help text.
    void handleMouseIdle(int x, int y) override;
    // Refuses a caption that does not fit, as the constructor does.
    virtual void setText(const char* _Text);

    const char* getText() const { return Text; }
    // The caption as drawn: with FitCaption and wider than the button, its start ending in "..." at the button's width.
    std::string getShownText() const;

    // For captions from outside (a server's): one wider than the button is shortened rather than drawn past its edges.
    bool FitCaption = false;

private:
    // Greyed while inactive, unless the button is the one chosen of its group.
    const TTextStyle& captionStyle() const;

    char Text[TEXT_BUTTON_CAPTION_SIZE] = {};
    TTextStyle Style;
};
