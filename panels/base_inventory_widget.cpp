#include "panels/base_inventory_widget.h"

CBaseInventoryWidget::CBaseInventoryWidget(int _Identifier) : CSimpleContentWindow(_Identifier, true) {}
