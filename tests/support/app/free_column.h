// The content windows standing in the main window's free column.
#pragma once
#include "app/main_window.h"
#include "gui/content_window.h"
#include "gui/dialog_window.h"

// The free column's window with this identifier; nullptr while there is none.
inline CContentWindow* FreeColumnWindow(int Identifier) {
    if (MainWindow == nullptr || MainWindow->getFreeColumn() == nullptr) return nullptr;
    return dynamic_cast<CContentWindow*>(MainWindow->getFreeColumn()->findContentWindow(Identifier));
}

// That window's body when it is a Body; nullptr otherwise.
template <typename Body>
Body* FreeColumnBody(int Identifier) {
    CContentWindow* Found = FreeColumnWindow(Identifier);
    return Found == nullptr ? nullptr : dynamic_cast<Body*>(Found->getBody());
}
