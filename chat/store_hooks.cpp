/*
 * Keeps one shared hook table, built on first use.
 */
#include "chat/store_hooks.h"

TStoreHooks& StoreHooks() {
    static TStoreHooks Hooks;
    return Hooks;
}
