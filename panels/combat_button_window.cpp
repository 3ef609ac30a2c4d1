#include "panels/combat_button_window.h"

#include "gui/check_button.h"
#include "gui/text_button.h"

CCombatButtonWindow::CCombatButtonWindow(CGUIComponent*, bool _Large) : Large(_Large) {
    setSize(Large ? 43 : 111, Large ? 190 : 62);
}

CCombatButtonWindow::~CCombatButtonWindow() = default;

void CCombatButtonWindow::draw(int Surface, int x, int y) { CGUIComposite::draw(Surface, x, y); }

bool CCombatButtonWindow::handleHelp(int x, int y) { return CGUIComposite::handleHelp(x, y); }

void CCombatButtonWindow::handleEvent(int) {}

void CCombatButtonWindow::updateExpertButtons() {}

CGUIButton* CCombatButtonWindow::getButton(int Index) const { return Buttons[Index]; }
