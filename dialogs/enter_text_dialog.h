// A dialog that asks for one short line of text and hands it to an Ok and a Cancel callback; one that goes away
// unanswered counts as cancelled.
#pragma once
#include <functional>
#include <string>

#include "dialogs/modal_dialog.h"
#include "graphics/text_style.h"

class CGUIEdit;

class CEnterTextDialog : public CGUIModalDialog {
public:
    // True: the dialog may close; false keeps it open with the text as it is.
    using TCallback = std::function<bool(const std::string& Text)>;

    // An empty description is left out; an empty label puts the field at the left edge.
    CEnterTextDialog(const std::string& Caption, const std::string& Description, const TTextStyle& DescriptionStyle,
                     const std::string& Label);
    // Unanswered, the Cancel callback gets the text first; what it raises is dropped.
    ~CEnterTextDialog() override;

    void handleKey(int Key) override;
    // 1 Ok, 2 Cancel; any other event closes without a callback.
    void handleEvent(int Event) override;

    void setOkCallback(const TCallback& Callback) { OkCallback = Callback; }
    void setCancelCallback(const TCallback& Callback) { CancelCallback = Callback; }
    CGUIEdit* getInput() const { return Input; }

private:
    void answer(const TCallback& Callback);

    CGUIEdit* Input = nullptr;  // a child of the body
    TCallback OkCallback;
    TCallback CancelCallback;
    bool Answered = false;
};
