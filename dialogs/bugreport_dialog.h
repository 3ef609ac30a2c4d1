// The bug report: a category, a text, and what the report is about (a map field or a console line), sent to the
// server with Send.
#pragma once
#include <string>

#include "gui/composite.h"

class CGUIEditArea;
class CGUIListbox;

class CBugreportDialog : public CGUIComposite {
public:
    enum : int { EVENT_SEND = 1 };
    static constexpr int TEXT_LENGTH = 1024;

    // x = 0: no map field; the texts are empty unless the report concerns a console line.
    CBugreportDialog(int x, int y, int z, const std::string& Text1, const std::string& Text2);
    // Every key goes to the text.
    void handleKey(int Key) override;
    // Send sends the report unless the text is empty; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIListbox* getCategories() const { return Categories; }
    CGUIEditArea* getText() const { return Text; }

private:
    CGUIListbox* Categories = nullptr;  // children
    CGUIEditArea* Text = nullptr;
    std::string Text1, Text2;
    int x = 0, y = 0, z = 0;
};
