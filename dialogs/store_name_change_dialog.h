// The store's question for a new character name: the server asks for it when a name change is bought. "OK" sends
// the purchase again with the name and shows that it is being processed; "Cancel" goes back to the store, and
// Escape closes the store as well.
#pragma once
#include <cstdint>

#include "gui/composite.h"

class CGUIEdit;
class CGUIModalDialog;
class CStoreHost;

class CIngameShopNameChangeDialog : public CGUIComposite {
public:
    CIngameShopNameChangeDialog(std::uint32_t _OfferID, CStoreHost* _Store);
    // 1 "OK", 0 "Cancel", 2 Escape.
    void handleEvent(int Event) override;
    // Escape closes the store with the question; every other key goes to the name.
    void handleKey(int Key) override;

    std::uint32_t OfferID = 0;
    CStoreHost* Store = nullptr;  // the store behind the question
    CGUIEdit* NameEdit = nullptr;
};

// The question in its frame, "OK" and "Cancel" to the body; the caller takes ownership.
CGUIModalDialog* MakeNameChangeDialog(std::uint32_t OfferID, CStoreHost* Store);
