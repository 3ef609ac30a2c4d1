/* A window manager for the tests, as slow as a busy desktop's: it maps and places windows as they ask, and gives a
 * window the full screen it asks for only GRANT milliseconds later; on SIGUSR1 it leaves the full screen on its own,
 * as a desktop does that another program's window interrupts. Usage: slow_window_manager GRANT. It prints "ready"
 * once it manages the display, and runs until it is ended. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

/* The signal's handler wakes the loop through this pipe. */
static int Wake[2] = {-1, -1};

/* A signal handler may call only async-signal-safe functions, which write is and Xlib's are not.
   So it leaves one byte in the pipe and the loop does the rest. */
static void NoteTakeBack(int Signal) {
    (void)Signal;
    const ssize_t Written = write(Wake[1], "t", 1);
    (void)Written;
}

/* Milliseconds on the monotonic clock, so a change of the wall clock cannot bring a grant forward
   or delay it. 5 s and 250,000,000 ns give 5250. */
static long long Now(void) {
    struct timespec Time;
    clock_gettime(CLOCK_MONOTONIC, &Time);
    return Time.tv_sec * 1000LL + Time.tv_nsec / 1000000;
}

static int AnotherManager(Display* Shown, XErrorEvent* Error) {
    (void)Shown;
    /* The X server lets one client at a time select SubstructureRedirectMask on the root and
       answers a second with BadAccess. Other errors, such as BadWindow for a window closed in the
       meantime, return 0 and are ignored, where Xlib's default handler would end the process. */
    if (Error->error_code == BadAccess) {
        fprintf(stderr, "slow_window_manager: another window manager runs\n");
        exit(1);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: slow_window_manager GRANT\n");
        return 2;
    }
    const long long Grant = atoll(argv[1]);
    if (pipe(Wake) != 0) return 1;
    /* The loop reads this end until it is empty. A blocking read would hang there and no X event
       would be handled. */
    fcntl(Wake[0], F_SETFL, O_NONBLOCK);
    /* Comes after pipe, so the handler has a descriptor to write to. */
    signal(SIGUSR1, NoteTakeBack);
    Display* Shown = XOpenDisplay(NULL);
    if (Shown == NULL) return 1;
    const Window Root = DefaultRootWindow(Shown);
    XSetErrorHandler(AnotherManager);
    XSelectInput(Shown, Root, SubstructureRedirectMask | SubstructureNotifyMask);
    /* Xlib buffers requests, so a refused selection shows up only at a round trip. Syncing here
       lets AnotherManager exit before "ready" is printed. */
    XSync(Shown, False);

    const Atom State = XInternAtom(Shown, "_NET_WM_STATE", False);
    const Atom Fullscreen = XInternAtom(Shown, "_NET_WM_STATE_FULLSCREEN", False);
    const Atom Supported = XInternAtom(Shown, "_NET_SUPPORTED", False);
    const Atom Check = XInternAtom(Shown, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom Name = XInternAtom(Shown, "_NET_WM_NAME", False);
    const Atom Utf8 = XInternAtom(Shown, "UTF8_STRING", False);
    const Window Own = XCreateSimpleWindow(Shown, Root, 0, 0, 1, 1, 0, 0, 0);
    const Atom Offered[] = {State, Fullscreen};
    XChangeProperty(Shown, Root, Supported, XA_ATOM, 32, PropModeReplace, (const unsigned char*)Offered, 2);
    XChangeProperty(Shown, Root, Check, XA_WINDOW, 32, PropModeReplace, (const unsigned char*)&Own, 1);
    /* The window names itself, as the root names it, so a client can tell a living manager from a
       property left behind by a dead one. */
    XChangeProperty(Shown, Own, Check, XA_WINDOW, 32, PropModeReplace, (const unsigned char*)&Own, 1);
    XChangeProperty(Shown, Own, Name, Utf8, 8, PropModeReplace, (const unsigned char*)"slow", 4);
    XSync(Shown, False);
    printf("ready\n");
    /* Into a pipe stdout is fully buffered; without the flush the starting process would wait for
       "ready" in vain. */
    fflush(stdout);

    /* One window at a time is enough for the tests: the one that asked last. */
    Window Asking = 0;
    /* The time at which the full screen is due; 0 means that no request waits. */
    long long GrantAt = 0;
    int Granted = 0, TakeBack = 0;
    int Left = 0, Top = 0;
    unsigned Width = 0, Height = 0;
    for (;;) {
        /* Empties Xlib's own queue first: events already read from the connection would not wake
           the select below. */
        while (XPending(Shown) > 0) {
            XEvent Event;
            XNextEvent(Shown, &Event);
            if (Event.type == MapRequest) {
                XMapWindow(Shown, Event.xmaprequest.window);
                XSetInputFocus(Shown, Event.xmaprequest.window, RevertToPointerRoot, CurrentTime);
            } else if (Event.type == ConfigureRequest) {
                const XConfigureRequestEvent* Asked = &Event.xconfigurerequest;
                XWindowChanges Changes = {Asked->x,       Asked->y,     Asked->width, Asked->height,
                                          Asked->border_width, Asked->above, Asked->detail};
                /* The mask tells which fields of Changes the client really set; the others are
                   ignored. */
                XConfigureWindow(Shown, Asked->window, (unsigned)Asked->value_mask, &Changes);
            } else if (Event.type == ClientMessage && Event.xclient.message_type == State &&
                       ((Atom)Event.xclient.data.l[1] == Fullscreen || (Atom)Event.xclient.data.l[2] == Fullscreen)) {
                const long Action = Event.xclient.data.l[0]; /* 0 remove, 1 add, 2 toggle */
                /* A toggle counts as a request only when nothing is granted or waiting. Otherwise
                   it falls to the branch below and undoes what there is. */
                if (Action == 1 || (Action == 2 && !Granted && GrantAt == 0)) {
                    Asking = Event.xclient.window;
                    GrantAt = Now() + Grant;
                } else if (Asking == Event.xclient.window) {
                    /* Drops a grant still waiting. The window is put back only if it was already
                       given the full screen. */
                    GrantAt = 0;
                    TakeBack = Granted;
                }
            }
        }
        /* Several signals end in one take-back, and a signal while nothing is granted changes
           nothing. */
        char Byte = 0;
        while (read(Wake[0], &Byte, 1) == 1) TakeBack = Granted;
        const long long Time = Now();
        if (GrantAt != 0 && Time >= GrantAt) {
            GrantAt = 0;
            Granted = 1;
            Window Parent = 0;
            unsigned Border = 0, Depth = 0;
            /* Keeps the place and size from before the full screen, which the take-back restores. */
            XGetGeometry(Shown, Asking, &Parent, &Left, &Top, &Width, &Height, &Border, &Depth);
            XMoveResizeWindow(Shown, Asking, 0, 0, (unsigned)DisplayWidth(Shown, DefaultScreen(Shown)),
                              (unsigned)DisplayHeight(Shown, DefaultScreen(Shown)));
            XChangeProperty(Shown, Asking, State, XA_ATOM, 32, PropModeReplace, (const unsigned char*)&Fullscreen, 1);
            /* Without the flush the requests could stay in Xlib's buffer while select sleeps. */
            XFlush(Shown);
        }
        if (TakeBack) {
            TakeBack = 0;
            Granted = 0;
            XMoveResizeWindow(Shown, Asking, Left, Top, Width, Height);
            XDeleteProperty(Shown, Asking, State);
            XFlush(Shown);
        }
        /* Until the next event, or the next step due. */
        const long long Next = GrantAt;
        struct timeval Wait = {0, 0};
        if (Next != 0) {
            /* A time already past gives a wait of zero, not a negative one. 1250 ms left become 1
               s and 250,000 µs. */
            const long long Remaining = Next > Time ? Next - Time : 0;
            Wait.tv_sec = Remaining / 1000;
            Wait.tv_usec = (Remaining % 1000) * 1000;
        }
        fd_set Readable;
        FD_ZERO(&Readable);
        FD_SET(ConnectionNumber(Shown), &Readable);
        FD_SET(Wake[0], &Readable);
        const int Highest = ConnectionNumber(Shown) > Wake[0] ? ConnectionNumber(Shown) : Wake[0];
        /* Without a grant due it sleeps until the connection or the pipe has data. A signal may
           also interrupt it; the loop then simply goes round and finds the byte. */
        select(Highest + 1, &Readable, NULL, NULL, Next != 0 ? &Wait : NULL);
    }
}
