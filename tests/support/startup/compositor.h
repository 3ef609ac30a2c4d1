// A Wayland compositor nested in an X server, as the runs on a compositor set it up (tests/app/on-weston): the client
// talks to the compositor only; what the compositor shows, and the keys and pointer it takes, go through the X
// display its output window lies on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Whether this process runs as a client of such a compositor: a Wayland socket, no X display of its own, and the
// compositor's X display named.
bool OnNestedCompositor();
// Whether this process runs as an X client of the XWayland of such a compositor (tests/app/on-xwayland): an X display
// of its own and the compositor's X display named.
bool OnNestedXWayland();

// What the compositor's output shows now, read from the X server its window is on: the root window, a pixel a value
// (0xRRGGBB), in rows of Width. Empty where the X display cannot be opened.
struct TCompositorPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t at(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};
TCompositorPicture CompositorPicture();

// Stops the compositor (and with it the window manager of its XWayland), or lets it go on; false where its process is
// not named (OLVEK_TEST_COMPOSITOR_PID) or cannot be reached. XWayland runs on meanwhile.
bool HoldTheCompositor(bool Held);

// xdotool with Words on the compositor's X display, which forwards the keys and the pointer to the focused client.
// Whether it ran and succeeded.
bool OnCompositorDisplay(const std::string& Words);
