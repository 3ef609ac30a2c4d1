// The box that tells the player why the program has to stop.
#pragma once

// Shows Text under Caption with the error icon and waits for the player, or for a signal that asks the program to end
// while a TTerminationSignals lives (platform/termination_signals.h); the same goes to the error stream, so
// it is seen also where no box can be shown (the headless video drivers show none). Both texts are Latin-1; "\r\n" ends
// a line.
void ShowErrorMessageBox(const char* Caption, const char* Text);
// Tests put a box of their own in the place of SDL's, shown also under the headless drivers, in the same process of
// its own as SDL's; nullptr puts SDL's back.
void SetErrorBoxForTests(void (*Show)(const char* Caption, const char* Text));
