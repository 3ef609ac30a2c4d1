#include "app/fixed_column_hooks.h"

// Callers share one set, created on the first call.
TFixedColumnHooks& FixedColumnHooks() {
    static TFixedColumnHooks Hooks;
    return Hooks;
}
