// The parts of the client's screen that the session tests look at: the modal dialog, the console and its tabs,
// and any component of a type on the screen.
#pragma once
#include <string>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "dialogs/modal_dialog.h"
#include "panels/console_tab.h"
#include "panels/console_tab_window.h"
#include "panels/console_window.h"
#include "tests/support/app/component_search.h"

// The frame of the open modal dialog; one must be open.
inline CGUIModalDialog& ModalFrame() { return dynamic_cast<CGUIModalDialog&>(*ModalWindow); }

// The first component of type T in the open modal dialog; nullptr when none is open or it holds none.
template <typename T>
T* InModal() {
    return ModalWindow == nullptr ? nullptr : Find<T>(ModalWindow.get(), [](T&) { return true; });
}

// The first component of type T in the main window; nullptr without a main window.
template <typename T>
T* OnScreen() {
    return MainWindow == nullptr ? nullptr : Find<T>(MainWindow, [](T&) { return true; });
}

inline CConsoleWindow* Console() {
    return MainWindow != nullptr ? dynamic_cast<CConsoleWindow*>(MainWindow->getConsole()) : nullptr;
}

// Whether the console has a tab of this caption, shown in the row or hidden in an overflow.
inline bool HasTab(const std::string& Caption) {
    CConsoleTabWindow* Row = Console()->getTabWindow();
    for (CGUIComposite* List : {Row->getLeftOverflow(), static_cast<CGUIComposite*>(Row), Row->getRightOverflow()})
        for (CGUIComponent* Tab = List->getFirstChild(); Tab != nullptr; Tab = Tab->getNext())
            if (Caption == static_cast<CConsoleTab*>(Tab)->getCaption()) return true;
    return false;
}
