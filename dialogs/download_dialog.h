// Follows a data-file transfer of the login service: which file is coming and how far it got, with Abort.
#pragma once
#include "gui/composite.h"

class CGUIModalDialog;
class CGUIProgressbar;

class CDownloadDialog : public CGUIComposite {
public:
    // The file's type names what is downloaded.
    explicit CDownloadDialog(int FileNumber);

    // Follows the transfer's percentage; closes once no transfer runs.
    void draw(int Surface, int x, int y) override;
    // 2 aborts the transfer and closes.
    void handleEvent(int Event) override;

    CGUIProgressbar* getProgressbar() const { return Progressbar; }

private:
    CGUIProgressbar* Progressbar = nullptr;  // a child
    int ShownPercentage = 0;
};

namespace DialogFactory {
CGUIModalDialog* createUpdatingDialog(int FileNumber);
}  // namespace DialogFactory
