// Tells where the exported VIP list and automap went, copies that path to the clipboard and links to the page of
// the tool that reads the file.
#pragma once
#include "gui/composite.h"

class CGUIEdit;
class CGUIModalDialog;
class CGUITextButton;

class TExportDataSuccessfulDialog : public CGUIComposite {
public:
    using TOpenFunction = void (*)(const char* Address);
    explicit TExportDataSuccessfulDialog(TOpenFunction OpenURL);

    // The copy button stands at the right edge.
    void update() override;
    // 43 copies the path; nothing closes the dialog here.
    void handleEvent(int Event) override;

    CGUIEdit* getPathField() const { return PathField; }
    CGUITextButton* getCopyButton() const { return CopyButton; }

private:
    CGUIEdit* PathField = nullptr;  // children
    CGUITextButton* CopyButton = nullptr;
};

namespace DialogFactory {
CGUIModalDialog* createExportSuccessfulDialog();
}  // namespace DialogFactory
