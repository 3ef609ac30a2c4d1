// What the program does when its display goes away under it: the X server ended or killed (a logout), or the
// program's connection to it cut (its window killed). Xlib's own answer ends the process at once, with nothing saved.
#pragma once

// Lost runs once the connection to the display is found broken, on the thread that found it, with the display's
// name; it must not touch the display. The process then ends with the exit code it returns. Nothing where the video
// system does not run on an X display (Wayland, the offscreen driver). Call while the video system runs.
void EndWhenTheDisplayIsLost(int (*Lost)(const char* DisplayName));
