// The store's message: a text with one button, shown as a store sub-dialog; closing it may ask the server again
// for the history or the offers. Escape closes the store as well.
#pragma once
#include <string>

#include "gui/composite.h"

class CGUIModalDialog;
class CGUITextRectangle;

class CIngameShopMessageDialog : public CGUIComposite {
public:
    CIngameShopMessageDialog(const std::string& Text, int Lines, bool _RefreshHistory, bool _RefreshOffers);
    void handleEvent(int Event) override;
    void handleKey(int Key) override;
    // The text fills the body: a text taller than the window holds is cut at the body's bottom.
    void setSize(int _Width, int _Height) override;

    CGUITextRectangle* MessageText = nullptr;
    bool RefreshHistory = false;
    bool RefreshOffers = false;
};

// The frame with the message, its button to the body; the caller takes ownership.
CGUIModalDialog* MakeStoreMessageDialog(const char* Caption, const std::string& Text, const char* ButtonText,
                                        bool RefreshHistory, bool RefreshOffers);
