/*
 * Keeps the single hook table, created on the first call.
 */
#include "world/world_hooks.h"

TWorldHooks& WorldHooks() {
    static TWorldHooks Hooks;
    return Hooks;
}
