// A list of names, one per line, that the server asked to be edited; Ok sends it back as one text.
#pragma once
#include <cstdint>

#include "gui/composite.h"

class CGUIEditArea;

class CEditListDialog : public CGUIComposite {
public:
    enum : int { EVENT_OK = 1 };
    static constexpr int MAX_LENGTH = 2000;  // 1,999 characters and the terminator
    static constexpr int BODY_WIDTH = 250, BODY_HEIGHT = 177;

    // A longer text is cut to 1,999 characters.
    CEditListDialog(const char* Text, int ListType, std::uint32_t ListID);

    // Every key goes to the text, Enter as a line break.
    void handleKey(int Key) override;
    // Ok sends the list; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIEditArea* getEdit() const { return Edit; }

private:
    int ListType = 0;
    std::uint32_t ListID = 0;
    CGUIEditArea* Edit = nullptr;  // a child
};
