// The list box whose lines carry a square picture of the image provider in front of their text, each line as
// high as the picture.
#pragma once
#include <string>

#include "gui/listbox.h"

class CGUIImageListbox : public CGUIListbox {
public:
    using TListboxImageLine = ::TListboxImageLine;

    CGUIImageListbox(int X, int Y, int _Width, int _Height, CGUIComponent* SelectReceiver, int SelectEvent,
                     CGUIComponent* ActivateReceiver, int ActivateEvent, bool WithScrollbar, int _LineHeight);

    int getLineHeight() override { return LineHeight; }
    int getTextOffset() override { return 0; }

    // The picture is the one the image provider holds under ImageName.
    void addImageLine(const std::string& ImageName, const TFormattedText& Text);

protected:
    int LineHeight = 0;  // also the pictures' side
};
