// The menu of the skills window: reset the experience counter, show or hide each bar, or all of them at once.
#pragma once
#include "mapview/context_menu.h"

class CSkillsContextMenu;

// What the skills menu needs of the skills window, which offers it: a new look after a change, and the pointer to
// the open menu, which the window clears the menu's side of when it goes first.
class CSkillsMenuWindow {
public:
    virtual ~CSkillsMenuWindow() = default;
    // Shows the bars as the preferences now say.
    virtual void update() = 0;

    // The open menu, null while none is; the menu sets and clears it.
    CSkillsContextMenu* ContextMenu = nullptr;
};

class CSkillsContextMenu : public CGUIContextMenu {
public:
    CSkillsContextMenu(CSkillsMenuWindow* _SkillsWindow, int x, int y, int maxX, int maxY);
    ~CSkillsContextMenu() override;

    void handleEvent(int Event) override;
    // The skills window calls it when it closes while the menu is open.
    void forgetSkillsWindow() { SkillsWindow = nullptr; }

private:
    CSkillsMenuWindow* SkillsWindow = nullptr;
};
