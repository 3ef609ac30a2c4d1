// The program's end on a termination signal where its display holds the main thread: an X server or a Wayland
// compositor that takes the connection and stops answering (stopped, frozen, a forwarded display whose far end is
// gone) keeps the display library waiting in its own call, which a signal does not end (the handler only notes the
// request, and the call is taken up again), at the start as in play. The main loop never sees the request.
#pragma once
#include <memory>

struct SDL_Window;

class TDisplayHangWatch {
public:
    // Made on the main thread. Once a termination signal has not ended the program within a grace, and while the
    // display in use does not answer a connection of the watch's own and the main thread waits without running, the
    // watch stops the main thread for good where it waits and runs End on its own thread with the display's name;
    // the process then ends with the code End returns. End must not touch the display, nor wait on the main thread.
    // A main loop that runs takes the signal itself: the watch never acts beside it. The end keeps to 2 seconds from
    // the signal on a display that answers slowly too: past 1 second, once the main thread waits, the connection
    // of the window (cutOnTimeTheDisplayOf) is shut down, and the loss of the display ends the program through End
    // on the main thread (display_loss.h); before there is a window, the main thread is stopped as above.
    explicit TDisplayHangWatch(int (*End)(const char* DisplayName));
    // Notes the display connection of Window (an X display's, a Wayland compositor's) as the one to cut; the same for
    // every window of the video system.
    void cutOnTimeTheDisplayOf(SDL_Window* Window);
    // Stops watching.
    ~TDisplayHangWatch();
    TDisplayHangWatch(const TDisplayHangWatch&) = delete;
    TDisplayHangWatch& operator=(const TDisplayHangWatch&) = delete;

private:
    struct TWatch;
    std::unique_ptr<TWatch> Watch;
};
