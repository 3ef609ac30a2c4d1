// The store strip of both inventory panels: "Open the Store" and "Open the Store inbox", a confirmation while the
// player is in a fight, and a highlight of the store button for a given time.
#pragma once
#include <cstdint>

#include "gui/composite.h"

class CGUIButton;

class CStoreButtonWindow : public CGUIComposite {
public:
    CStoreButtonWindow();
    ~CStoreButtonWindow() override;

    // The children, then the time-outs of the confirmation and of the highlight.
    void draw(int Surface, int x, int y) override;
    bool handleHelp(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    // 46 store, 47 "Yes", 48 "No", 1000 inbox.
    void handleEvent(int Event) override;

    // Nothing while the confirmation is shown.
    void startHighlight(std::uint32_t Milliseconds);
    // Also makes the next store opening use the default service kind.
    void stopHighlight();

    bool isHighlighted() const { return Highlighted; }
    bool isConfirming() const { return Confirming; }
    CGUIButton* getStoreButton() const { return StoreButton; }

private:
    void showNormal();
    void showConfirmation();

    std::int64_t ConfirmationShown = 0;
    bool Confirming = false;
    bool Highlighted = false;
    std::int64_t HighlightEnd = 0;
    CGUIButton* StoreButton = nullptr;  // owned; a child in the normal state
};
