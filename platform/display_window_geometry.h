// The main window's place and size on an X display as the X server's own events tell them, with no question to the
// server on the way of a frame.
#pragma once

struct SDL_Window;

// Where a window lies as the events told: the top left corner of its visible frame on the screen (the client area's
// corner less the frame extents its window manager announces; with none announced, the client area's corner) and
// its client area's size.
struct TFollowedPlace {
    int x = 0;
    int y = 0;
    int Width = 0;
    int Height = 0;
};

// Follows Window from now on: the server is asked once for where it stands (and again whenever SDL has made the
// window anew under the same handle), then its ConfigureNotify and ReparentNotify events and the PropertyNotify
// events of its frame extents and its window manager's state, which SDL reads anyway, keep the place. One window at
// a time; a call for the window followed asks the server again, for a moment that must not miss a change the
// program has not read yet. Nothing where Window is on no X display.
void FollowWindowGeometry(SDL_Window* Window);
// Forgets the window, before it goes.
void StopFollowingWindowGeometry();

// Window's place and size as last told; false where it is not the window followed or is on no X display. A window
// SDL made anew since is asked about once, here.
bool FollowedWindowPlace(SDL_Window* Window, TFollowedPlace& Place);
// Where a maximised or full-screen window goes back to: the last place and size Window had while its window manager
// had it neither maximised nor full screen; Window's place and size now where it is neither. False as above, and
// where SDL made the window anew since it was last asked about: this asks nothing, for an end whose display may be
// gone or silent.
bool FollowedNormalPlace(SDL_Window* Window, TFollowedPlace& Place);

// How many times this program's own code (not SDL's or the OpenGL driver's) has waited for an answer of the X server
// since the start. With OLVEK_TELL_X_ROUND_TRIPS set, the program's end says the count on the error stream:
// "X round trips of Olvek's own: N".
long long OwnDisplayRoundTrips();
// Counts Count more of them: for each call of a function of Xlib that waits for a reply.
void CountOwnDisplayRoundTrips(int Count);
