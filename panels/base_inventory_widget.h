// The base of the two inventory panels at the top of the fixed column: a title-less window that holds the combat
// block and the store strip, through which the main window refreshes the one and stops the other's highlight.
#pragma once
#include "gui/content_window.h"

class CCombatButtonWindow;
class CStoreButtonWindow;

class CBaseInventoryWidget : public CSimpleContentWindow {
public:
    // Identifier: the full (1) or the small (2) inventory; the panel starts empty.
    explicit CBaseInventoryWidget(int _Identifier);

    // The store strip spans the panel's width, which the fixed column's frame makes narrower than the strip's own.
    void setSize(int _Width, int _Height) override;

    virtual CCombatButtonWindow* getCombatButtonWindow() { return CombatButtonWindow; }
    virtual CStoreButtonWindow* getStoreButtonWindow() { return StoreButtonWindow; }

protected:
    // Both are children from their setting on; the panel owns them through its child list.
    CCombatButtonWindow* CombatButtonWindow = nullptr;
    CStoreButtonWindow* StoreButtonWindow = nullptr;
};
