// The keys the display server itself holds down, where it tells them: SDL counts a modifier held until it hears the
// key go up, and a release that went to another window it never hears.
#pragma once

// Where the display server tells, at each return of the pointer or the keyboard focus to the window, which keys are
// down (an X display does), every modifier SDL still counts without a key of its kind down leaves SDL's state, so
// the keys that follow come without it, and a key release with no key of its own (code 0) brings the state that is
// left. A display that tells nothing (Wayland, where SDL lets go of every key when the window loses the keyboard;
// the offscreen driver) leaves SDL's state as it is. Call while the video system runs; once per start of SDL's
// event loop is enough, and further calls do nothing.
void FollowTheDisplaysKeyboard();
