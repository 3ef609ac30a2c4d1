// The strip at the top of the player trade panel: the names that came with the two offers, own left, partner right.
#pragma once
#include "gui/composite.h"

class CGUIDecorateLine;
class CGUITextRectangle;

class CTradeNamesWindow : public CGUIComposite {
public:
    CTradeNamesWindow();

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    // A side without objects keeps the name it shows.
    void update() override;

    CGUITextRectangle* getOwnName() const { return OwnName; }
    CGUITextRectangle* getPartnerName() const { return PartnerName; }

private:
    CGUIDecorateLine* Line = nullptr;          // a child
    CGUITextRectangle* OwnName = nullptr;      // a child
    CGUITextRectangle* PartnerName = nullptr;  // a child
};
