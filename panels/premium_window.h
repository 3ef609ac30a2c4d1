// The "Premium Features" side panel: the premium benefits the server asked to show. It starts minimised; it blinks
// its minimise button while the premium highlight runs; a player without premium can neither close nor move it.
#pragma once
#include <vector>

#include "gui/content_window.h"

class CGUIButton;
class CPremiumWindowBody;
struct TPremiumBenefit;

class CPremiumWindow : public CContentWindow {
public:
    CPremiumWindow();

    // The body shows Benefits; the window takes the body's height.
    void setFeatures(const std::vector<const TPremiumBenefit*>& Benefits);
    // Only while minimised and not yet highlighted.
    void startHighlight();
    // A minimised, highlighted panel's button looks as a minimised panel's does again.
    void stopHighlight();
    bool isHighlighted() const { return Highlighted; }

    bool isClosable() override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    void handleEvent(int Event) override;
    void draw(int Surface, int x, int y) override;

    CPremiumWindowBody* getPremiumBody();
    CGUIButton* getCloseButton() const { return CloseButton; }
    CGUIButton* getMinimizeButton() const { return MinimizeButton; }

private:
    bool Highlighted = false;
    CGUIButton* CloseButton = nullptr;     // a part of the window
    CGUIButton* MinimizeButton = nullptr;  // a part of the window
};
