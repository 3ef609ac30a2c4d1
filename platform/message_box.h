// The box that tells the player why the program has to stop.
#pragma once

// Shows Text under Caption with the error icon and waits for the player; the same goes to the error stream, so
// it is seen also where no box can be shown (the headless video drivers show none). Both texts are Latin-1; "\r\n" ends
// a line.
void ShowErrorMessageBox(const char* Caption, const char* Text);
