// Tells the player that the client is (or will soon be) no longer supported and offers to get the new one.
#pragma once
#include "gui/wrapping_text.h"

class CGUIModalDialog;

class COlvek11NagDialog : public CGUIWrappingTextRectangle {
public:
    // StillSupported: the current client may go on for now.
    explicit COlvek11NagDialog(bool StillSupported);
    ~COlvek11NagDialog() override = default;

    // 1000 drops every queued message and asks for the download; every event closes.
    void handleEvent(int Event) override;
};

namespace DialogFactory {
CGUIModalDialog* createInstallDialog(bool StillSupported);
}  // namespace DialogFactory
