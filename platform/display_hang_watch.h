// The program's end on a termination signal where its display holds the main thread: an X server or a Wayland
// compositor that takes the connection and stops answering (stopped, frozen, a forwarded display whose far end is
// gone) keeps the display library waiting in its own call, which a signal does not end (the handler only notes the
// request, and the call is taken up again), at the start as in play. The main loop never sees the request.
#pragma once
#include <memory>

class TDisplayHangWatch {
public:
    // Made on the main thread. Once a termination signal has not ended the program within a grace, and while the
    // display in use does not answer a connection of the watch's own and the main thread waits without running, the
    // watch stops the main thread for good where it waits and runs End on its own thread with the display's name;
    // the process then ends with the code End returns. End must not touch the display, nor wait on the main thread.
    // A main loop that runs takes the signal itself: the watch never acts beside it.
    explicit TDisplayHangWatch(int (*End)(const char* DisplayName));
    // Stops watching.
    ~TDisplayHangWatch();
    TDisplayHangWatch(const TDisplayHangWatch&) = delete;
    TDisplayHangWatch& operator=(const TDisplayHangWatch&) = delete;

private:
    struct TWatch;
    std::unique_ptr<TWatch> Watch;
};
