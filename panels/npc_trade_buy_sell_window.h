// The bar at the top of the NPC trade panel: "Buy" and "Sell" choose the direction of trade; exactly one is checked.
#pragma once
#include "gui/composite.h"
#include "gui/event_target.h"

class CGUITextCheckButton;

class CNPCTradeBuySellWindow : public CGUIComposite {
public:
    // Target: told of every click on either button.
    explicit CNPCTradeBuySellWindow(CGUIEventTarget Target);

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    // 12 buy, 13 sell; others are ignored.
    void handleEvent(int Event) override;

    CGUITextCheckButton* getBuyButton() const { return BuyButton; }
    CGUITextCheckButton* getSellButton() const { return SellButton; }

    bool BuyMode = true;

private:
    CGUIEventTarget Target;
    CGUITextCheckButton* BuyButton = nullptr;   // a child
    CGUITextCheckButton* SellButton = nullptr;  // a child
};
