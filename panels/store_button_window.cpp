#include "panels/store_button_window.h"

#include "gui/button.h"

CStoreButtonWindow::CStoreButtonWindow() { setSize(176, 24); }

CStoreButtonWindow::~CStoreButtonWindow() = default;

void CStoreButtonWindow::draw(int Surface, int x, int y) { CGUIComposite::draw(Surface, x, y); }

bool CStoreButtonWindow::handleHelp(int x, int y) { return CGUIComposite::handleHelp(x, y); }

bool CStoreButtonWindow::handleLeftButtonDown(int x, int y, int Flags) {
    return CGUIComposite::handleLeftButtonDown(x, y, Flags);
}

void CStoreButtonWindow::handleEvent(int) {}

void CStoreButtonWindow::startHighlight(std::uint32_t) {}

void CStoreButtonWindow::stopHighlight() {}

void CStoreButtonWindow::showNormal() {}

void CStoreButtonWindow::showConfirmation() {}
