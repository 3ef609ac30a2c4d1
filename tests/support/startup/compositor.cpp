/*
 * Watches and drives a compositor from outside, by the X display and the process that environment
 * variables name. The picture is copied from that display's root window, input goes through
 * xdotool, and signals stop and resume the process. Where the variable it needs is not set, a
 * function answers false or an empty picture.
 */
#include "tests/support/startup/compositor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <cstdlib>
#include <string>

namespace {
const char* CompositorDisplay() { return std::getenv("OLVEK_TEST_COMPOSITOR_DISPLAY"); }
}  // namespace

bool OnNestedCompositor() {
    return CompositorDisplay() != nullptr && std::getenv("WAYLAND_DISPLAY") != nullptr &&
           std::getenv("DISPLAY") == nullptr;
}

bool OnNestedXWayland() {
    // The same display in both variables would mean a client directly on the outer X server.
    return CompositorDisplay() != nullptr && std::getenv("DISPLAY") != nullptr &&
           std::string(std::getenv("DISPLAY")) != CompositorDisplay();
}

TCompositorPicture CompositorPicture() {
    TCompositorPicture Picture;
    if (CompositorDisplay() == nullptr) return Picture;
    Display* Shown = XOpenDisplay(CompositorDisplay());
    if (Shown == nullptr) return Picture;
    const Window Root = DefaultRootWindow(Shown);
    XWindowAttributes Attributes{};
    XGetWindowAttributes(Shown, Root, &Attributes);
    if (XImage* Image = XGetImage(Shown, Root, 0, 0, static_cast<unsigned>(Attributes.width),
                                  static_cast<unsigned>(Attributes.height), AllPlanes, ZPixmap)) {
        // The size is set only once there is an image, so a failed copy leaves 0 x 0 and no
        // pixels.
        Picture.Width = Attributes.width;
        Picture.Height = Attributes.height;
        Picture.Pixels.reserve(static_cast<std::size_t>(Picture.Width) * Picture.Height);
        for (int y = 0; y < Picture.Height; ++y)
            for (int x = 0; x < Picture.Width; ++x)
                Picture.Pixels.push_back(static_cast<std::uint32_t>(XGetPixel(Image, x, y)) & 0xFFFFFF);
        XDestroyImage(Image);
    }
    XCloseDisplay(Shown);
    return Picture;
}

bool HoldTheCompositor(bool Held) {
    const char* Process = std::getenv("OLVEK_TEST_COMPOSITOR_PID");
    if (Process == nullptr) return false;
    const long Number = std::strtol(Process, nullptr, 10);
    // Text that is no number reads as 0, and kill with 0 or a negative number would signal whole
    // groups of processes.
    return Number > 0 && kill(static_cast<pid_t>(Number), Held ? SIGSTOP : SIGCONT) == 0;
}

bool OnCompositorDisplay(const std::string& Words) {
    if (CompositorDisplay() == nullptr) return false;
    const std::string Command = std::string("DISPLAY='") + CompositorDisplay() + "' xdotool " + Words;
    return std::system(Command.c_str()) == 0;
}
