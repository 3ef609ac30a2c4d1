/*
 * Points the toolkit's hook table at the application's own functions, so the toolkit calls blink,
 * tooltip, help and pointer services through GuiHooks().
 */
#include "app/gui_services.h"

#include "app/action_state.h"
#include "app/help.h"
#include "app/timer_tick.h"
#include "app/tooltip.h"
#include "gui/gui_hooks.h"

void InstallGuiHooks() {
    TGuiHooks& Hooks = GuiHooks();
    Hooks.GetBlinkPhase = GetBlinkPhase;
    Hooks.SetTooltipText = SetTooltipText;
    Hooks.SetHelpContext = SetHelpContext;
    Hooks.HelpRectangle = HelpRectangle;
    Hooks.SetDefaultCursorKind = SetDefaultCursorKind;
}
