/*
 * Defines the shared settings record; a stretching choice once decided stays through later calls.
 */
#include "app/preferences.h"

TPreferences Preferences;

void DecideNoStretching(bool NoHardwareStretching) {
    if (Preferences.NoStretching != NO_STRETCHING_UNDECIDED) return;
    Preferences.NoStretching = NoHardwareStretching ? NO_STRETCHING_ON : NO_STRETCHING_OFF;
}
