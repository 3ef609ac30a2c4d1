// The store's coin gift: the recipient's name and the amount, chosen on a slider in whole transfer steps between
// one step and the most steps the transferable coins allow. "Gift" sends the transfer and shows that it is on its
// way; "Cancel" goes back to the store, and Escape closes the store as well.
#pragma once
#include <string>

#include "gui/composite.h"

class CGUIButtonSlider;
class CGUIEdit;
class CGUIModalDialog;
class CGUITextRectangle;

// The store model's coin transfer step; a server that names a step of 0 gets a step of 1.
int GiftCoinStep();

class CIngameShopTransferDialog : public CGUIComposite {
public:
    // Transferable: the coins that may be given, at least Step; Step above 0.
    CIngameShopTransferDialog(int Transferable, int Step);
    // 1 "Gift", 2 the slider moved, 0 "Cancel", 3 Escape.
    void handleEvent(int Event) override;
    // Escape closes the store with the gift; every other key goes to the name.
    void handleKey(int Key) override;

    CGUIEdit* RecipientEdit = nullptr;
    CGUITextRectangle* AmountText = nullptr;
    CGUIButtonSlider* AmountSlider = nullptr;
    int Amount = 0;
    std::string RecipientCaption;
    std::string TransferableCaption;
    std::string AmountCaption;
};

// The gift over the store model's transferable coins and transfer step, in its frame with "Gift" and "Cancel";
// shown as the store's sub-dialog. The caller takes ownership.
CGUIModalDialog* MakeGiftDialog();
