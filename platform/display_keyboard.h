// The keys the display server itself holds down and the locks it holds, where it tells them: SDL counts a modifier
// held from the press it hears to the release it hears, and a press or release that went to another window, or a
// lock changed there, it never hears.
#pragma once

// Where the display server tells, at each return of the pointer or the keyboard focus to the window, which keys are
// down and which locks are on (an X display does), SDL's state follows it: a kind of modifier that no key down holds
// leaves it, one held by a key pressed elsewhere comes in (and leaves at that key's release, which SDL itself would
// drop), and Num Lock, Caps Lock and Scroll Lock take the display's state where a modifier of the display stands
// for them. A change of the modifiers reaches the frame as a key release with no key of its own (code 0) that
// brings the new state. A display that tells nothing (Wayland, where SDL lets go of every key when the window loses
// the keyboard; the offscreen driver) leaves SDL's state as it is. Call while the video system runs, before the
// events are read: whoever turned on SDL's raw window-system events, the watch runs once.
void FollowTheDisplaysKeyboard();
