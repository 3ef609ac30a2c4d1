/*
 * Holds the program's one hook table, created on first use.
 */
#include "gui/gui_hooks.h"

TGuiHooks& GuiHooks() {
    static TGuiHooks Hooks;
    return Hooks;
}
