// One tutorial hint with its pictures. Closing it copies the hint's words into the console's server messages and
// starts the highlights of the panels the hint talks about.
#pragma once
#include <string>

#include "gui/composite.h"

class CGUIModalDialog;

class CTutorialHintDialog : public CGUIComposite {
public:
    explicit CTutorialHintDialog(int _Hint);

    // Enter and Escape close.
    void handleKey(int Key) override;
    // 2 closes; other events are ignored.
    void handleEvent(int Event) override;

private:
    int Hint = 0;
};

// A hint's text as the console shows it: without mark-up tags, its line feeds turned into blanks.
std::string PlainTutorialHintText(const char* Text);

namespace DialogFactory {
CGUIModalDialog* createTutorialHintDialog(int Hint);
}  // namespace DialogFactory
