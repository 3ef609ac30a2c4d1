// A multi-line text of a maximum length; Ok hands the text with its identifier to the result callable, which
// sends it back to the server as an edited text unless its owner sets another.
#pragma once
#include <cstdint>
#include <functional>

#include "gui/composite.h"

class CGUIEditArea;

class CSimpleEditTextDialog : public CGUIComposite {
public:
    enum : int { EVENT_OK = 1, EVENT_CANCEL = 2 };
    using TResult = std::function<void(std::uint32_t Identifier, const char* Text)>;
    static constexpr int BODY_WIDTH = 250, BODY_HEIGHT = 191;

    // MaxLength is cut to what one message to the server can carry.
    CSimpleEditTextDialog(std::uint32_t TextID, int MaxLength, const char* Text);
    ~CSimpleEditTextDialog() override;

    // Every key goes to the text, Enter as a line break.
    void handleKey(int Key) override;
    // Ok hands the text on; every event closes the dialog.
    void handleEvent(int Event) override;

    void setResult(TResult _Result) { Result = std::move(_Result); }
    CGUIEditArea* getEdit() const { return Edit; }

protected:
    // The edit of a text that may only be read takes no input.
    CSimpleEditTextDialog(std::uint32_t TextID, int MaxLength, const char* Text, bool ReadOnly);

    std::uint32_t TextID = 0;
    CGUIEditArea* Edit = nullptr;  // a child
    TResult Result;
};
