// The body of the market's "My Offers" dialog: the character's current sell and buy offers, each of which can be
// cancelled, or the history of its finished offers; "Market" leads back to the offers dialog.
#pragma once
#include "gui/composite.h"

class CGUIListbox;
class CGUITextButton;
class CGUITextRectangle;

class CMarketOwnOffersDialog : public CGUIComposite {
public:
    // Asks the server for the current own offers.
    CMarketOwnOffersDialog();
    ~CMarketOwnOffersDialog() override;
    void draw(int Surface, int x, int y) override;
    void handleKey(int Key) override;
    void handleEvent(int Event) override;
    // What every draw does first: refills the lists when the model's list of the shown kind changed.
    void poll();

    CGUITextRectangle* SellLabel = nullptr;
    CGUITextButton* SellCancel = nullptr;
    CGUIListbox* SellList = nullptr;
    CGUITextRectangle* BuyLabel = nullptr;
    CGUITextButton* BuyCancel = nullptr;
    CGUIListbox* BuyList = nullptr;
    bool CurrentOffersMode = true;

private:
    void fillOfferLists();
    void switchMode(bool Current);
    void cancel(bool IsBuy);
    // Cancel stays disabled while a request waits for its answer, so that no offer is cancelled twice.
    void updateCancelButtons();
    int shownKind() const;
};
