/*
 * Starts the panel empty and, at each resize, stretches the store strip to the new width, once
 * there is one, keeping its height.
 */
#include "panels/base_inventory_widget.h"

#include "foundation/error.h"
#include "panels/store_button_window.h"

CBaseInventoryWidget::CBaseInventoryWidget(int _Identifier) : CSimpleContentWindow(_Identifier, true) {}

void CBaseInventoryWidget::setSize(int _Width, int _Height) try {
    CSimpleContentWindow::setSize(_Width, _Height);
    if (StoreButtonWindow != nullptr) StoreButtonWindow->setSize(_Width, StoreButtonWindow->getHeight());
}
PASS_ON(_Width, _Height)
